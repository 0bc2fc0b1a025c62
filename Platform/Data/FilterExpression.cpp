/*
 * Turns a filter text into a tree of nodes and tests records against that tree. Parse runs a
 * TParser that descends from OR through AND to NOT, parentheses and single predicates; on the way
 * it replaces field names by indexes and reads literals as the field's type needs them, so a bad
 * literal is reported before a record is tested. Matches then has Eval walk the tree, fetching
 * cells by those indexes. The cells of a record must therefore stand in the order of the field
 * list given to Parse.
 */
#include "Platform/Data/FilterExpression.h"

#include <algorithm>
#include <cmath>

#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Data/FieldConvert.h"
#include "Platform/Data/RecordStore.h"

namespace {

enum class TOp { Eq, Ne, Lt, Gt, Le, Ge };
enum class TTokKind { End, Name, Text, Number, Op, Minus, LParen, RParen };

struct TToken {
    TTokKind Kind = TTokKind::End;
    std::string Text; // a name, a literal's text, or an operator's spelling
    bool Bracketed = false;
    std::size_t Pos = 0;
};

// ParseFactor starts at depth 0 and each NOT or '(' adds one, so 64 nested levels parse and a 65th
// fails.
constexpr int MaxDepth = 64;
// AND and OR chains build a left-leaning tree that evaluation and destruction walk by
// recursion, so their length is bounded like nesting is.
constexpr int MaxOperators = 4096;

// How the two sides of a comparison meet, settled at parse time.
enum class TMode { Text, Number, Double, Boolean };

// One side of a predicate: either a field, known by its index and type, or a literal. A number
// literal fills Text, Number and Double together, because the side it will be compared with may
// not have been read yet.
struct TOperand {
    bool IsField = false;
    int Field = -1;
    TFieldType Type = ftString;
    // A literal, already read as the mode needs it.
    std::string Text;
    long double Number = 0;
    double Double = 0;
    bool Bool = false;
    // Set when a literal converts to a null cell; outside text mode the comparison is then false
    // for every record.
    bool Null = false;
};

bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsNamePart(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiText(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// Length of the UTF-8 character starting at s[i] (a stray byte counts as one).
std::size_t CharLen(std::string_view s, std::size_t i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 0xE4 >> 4 is 14, so three bytes. A sequence
    // cut off by the end of the text counts as one byte, which keeps the position from running
    // past the end.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    return i + n <= s.size() ? n : 1;
}

// % and _ over whole characters, with backtracking only to the last %.
bool LikeMatch(std::string_view text, std::string_view pattern)
{
    std::size_t t = 0, p = 0;
    // starP is the pattern position after the last '%', starT the text position where that '%'
    // stops matching. With 'abcb' against 'a%b', the first b matches but leaves text over, so
    // starT moves on to c, which fails, and then to the last b, which ends text and pattern
    // together.
    std::size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        // The wildcard test comes before the literal one, so a '%' in the pattern is a wildcard
        // even where the text holds '%' too; there is no escape for it.
        if (p < pattern.size() && pattern[p] == '%') {
            starP = ++p;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == '_') {
            t += CharLen(text, t);
            ++p;
        } else if (p < pattern.size() && CharLen(pattern, p) == CharLen(text, t) &&
                   pattern.compare(p, CharLen(pattern, p), text.substr(t, CharLen(text, t))) == 0) {
            std::size_t n = CharLen(text, t);
            t += n;
            p += n;
        } else if (starP != std::string_view::npos) {
            starT += CharLen(text, starT);
            t = starT;
            p = starP;
        } else {
            return false;
        }
    }
    // Once the text is used up, only '%' can still match, since it also stands for nothing: 'ab'
    // matches 'ab%%' but not 'ab_'.
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

} // namespace

// Kind decides which members count: AND and OR use Operands, NOT uses Left, IS NULL uses A and
// Negate, LIKE uses A, Pattern, Negate and CaseInsensitive, and a comparison uses Op, Mode, A, B,
// Prefix and CaseInsensitive.
struct TFilterExpression::TNode {
    enum class TKind { And, Or, Not, Compare, IsNull, Like } Kind;
    // The operand of NOT; the operands of AND and OR, a chain held flat so that neither
    // evaluating nor freeing it recurses once per operator.
    std::unique_ptr<TNode> Left;
    std::vector<std::unique_ptr<TNode>> Operands;
    TOp Op = TOp::Eq;
    TMode Mode = TMode::Text;
    TOperand A, B;
    bool Negate = false;
    bool CaseInsensitive = false;
    bool Prefix = false; // = / <> against a literal ending in '*'
    std::string Pattern;

    bool Eval(const TFilterExpression::TRow& record) const;
};

namespace {

// A recursive-descent parser with one token of lookahead. Each parse method finds its first token
// in FTok and leaves there the first token it did not use. The parser holds a view of the text and
// a reference to the field list, so both must outlive it; the constructor already reads a token
// and can raise.
class TParser {
public:
    TParser(std::string_view text, const std::vector<TFilterExpression::TFieldInfo>& fields, TFilterOptions options)
        : FText(text), FFields(fields), FOptions(options)
    {
        Advance();
    }

    std::unique_ptr<TFilterExpression::TNode> ParseAll()
    {
        auto node = ParseOr(0);
        // ParseOr stops at the first token it cannot use, so without this test the rest of a text
        // such as "A = 1 B = 2" would be dropped silently.
        if (FTok.Kind != TTokKind::End)
            Fail(FTok.Pos, "unexpected '" + FTok.Text + "'");
        return node;
    }

private:
    using TNode = TFilterExpression::TNode;

    [[noreturn]] void Fail(std::size_t pos, const std::string& what) const
    {
        // pos is a 0-based byte offset and the message is 1-based, so a fault at the very start is
        // reported at position 1. Characters of several bytes count as several positions.
        throw EDatabaseError("Invalid filter expression at position " + IntToStr(static_cast<int>(pos) + 1) + ": " + what);
    }

    bool IsKeyword(const char* word) const
    {
        // Brackets switch the keyword meaning off, so a field called Like or Null can be used as
        // [Like] or [Null].
        return FTok.Kind == TTokKind::Name && !FTok.Bracketed && SameText(FTok.Text, word);
    }

    void Advance() { FTok = Lex(); }

    void CountOperator()
    {
        // The count runs over the whole expression and not per chain: 4096 operators pass and the
        // next one fails.
        if (++FOperators > MaxOperators)
            Fail(FTok.Pos, "more than " + IntToStr(MaxOperators) + " AND/OR operators");
    }

    TToken Lex()
    {
        while (FPos < FText.size() && static_cast<unsigned char>(FText[FPos]) <= ' ')
            ++FPos;
        TToken t;
        t.Pos = FPos;
        // The default kind is End, and asking again at the end gives End again.
        if (FPos >= FText.size())
            return t;
        const char c = FText[FPos];
        if (c == '\'') {
            t.Kind = TTokKind::Text;
            ++FPos;
            for (;;) {
                if (FPos >= FText.size())
                    Fail(t.Pos, "unterminated text");
                if (FText[FPos] == '\'') {
                    // A doubled quote stands for one quote and the text goes on: 'O''Neil' gives
                    // O'Neil. A single quote closes the text.
                    if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
                        t.Text += '\'';
                        FPos += 2;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                t.Text += FText[FPos++];
            }
            return t;
        }
        if (c == '[') {
            // The name runs to the first ']' and is taken as it stands, spaces included, so a name
            // that itself contains ']' cannot be written.
            std::size_t close = FText.find(']', FPos);
            if (close == std::string_view::npos)
                Fail(t.Pos, "unterminated field name");
            t.Kind = TTokKind::Name;
            t.Bracketed = true;
            t.Text = std::string(FText.substr(FPos + 1, close - FPos - 1));
            FPos = close + 1;
            return t;
        }
        if (IsDigit(c) || (c == '.' && FPos + 1 < FText.size() && IsDigit(FText[FPos + 1]))) {
            t.Kind = TTokKind::Number;
            std::size_t s = FPos;
            while (FPos < FText.size() && IsDigit(FText[FPos]))
                ++FPos;
            if (FPos < FText.size() && FText[FPos] == '.') {
                ++FPos;
                while (FPos < FText.size() && IsDigit(FText[FPos]))
                    ++FPos;
            }
            if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
                // The exponent is taken only when a digit follows. In "1e+" the position stays on
                // the 'e', which the test below then refuses as a bad number.
                std::size_t e = FPos + 1;
                if (e < FText.size() && (FText[e] == '+' || FText[e] == '-'))
                    ++e;
                if (e < FText.size() && IsDigit(FText[e])) {
                    FPos = e;
                    while (FPos < FText.size() && IsDigit(FText[FPos]))
                        ++FPos;
                }
            }
            // A number must not run into a name or a second point: "12ab" and "1.5.2" fail here
            // rather than splitting into two tokens.
            if (FPos < FText.size() && IsNamePart(static_cast<unsigned char>(FText[FPos])))
                Fail(t.Pos, "bad number");
            t.Text = std::string(FText.substr(s, FPos - s));
            return t;
        }
        if (IsNameStart(static_cast<unsigned char>(c))) {
            t.Kind = TTokKind::Name;
            std::size_t s = FPos;
            while (FPos < FText.size() && IsNamePart(static_cast<unsigned char>(FText[FPos])))
                ++FPos;
            t.Text = std::string(FText.substr(s, FPos - s));
            return t;
        }
        ++FPos;
        switch (c) {
        case '(': t.Kind = TTokKind::LParen; t.Text = "("; return t;
        case ')': t.Kind = TTokKind::RParen; t.Text = ")"; return t;
        case '-': t.Kind = TTokKind::Minus; t.Text = "-"; return t;
        case '=': t.Kind = TTokKind::Op; t.Text = "="; return t;
        case '<':
        case '>':
        case '!':
            t.Kind = TTokKind::Op;
            t.Text = std::string(1, c);
            if (FPos < FText.size() && (FText[FPos] == '=' || (c == '<' && FText[FPos] == '>'))) {
                t.Text += FText[FPos];
                ++FPos;
            }
            if (t.Text == "!")
                Fail(t.Pos, "unexpected '!'");
            return t;
        default: Fail(t.Pos, "unexpected '" + std::string(1, c) + "'");
        }
    }

    // OR calls AND for its operands and AND calls ParseFactor, which makes AND bind tighter: A = 1
    // OR B = 2 AND C = 3 becomes an OR of A = 1 and the AND of the other two.
    std::unique_ptr<TNode> ParseOr(int depth)
    {
        return ParseChain("OR", TNode::TKind::Or, depth, &TParser::ParseAnd);
    }

    std::unique_ptr<TNode> ParseAnd(int depth)
    {
        return ParseChain("AND", TNode::TKind::And, depth, &TParser::ParseFactor);
    }

    // operand (keyword operand)*, kept as one node with its operands in order.
    std::unique_ptr<TNode> ParseChain(const char* keyword, TNode::TKind kind, int depth,
                                      std::unique_ptr<TNode> (TParser::*operand)(int))
    {
        auto first = (this->*operand)(depth);
        // Without the keyword the operand is handed back unwrapped, so an AND or OR node has at
        // least two operands.
        if (!IsKeyword(keyword))
            return first;
        auto node = std::make_unique<TNode>();
        node->Kind = kind;
        node->Operands.push_back(std::move(first));
        while (IsKeyword(keyword)) {
            CountOperator();
            Advance();
            node->Operands.push_back((this->*operand)(depth));
        }
        return node;
    }

    std::unique_ptr<TNode> ParseFactor(int depth)
    {
        if (depth > MaxDepth)
            Fail(FTok.Pos, "nested too deeply");
        if (IsKeyword("NOT")) {
            Advance();
            auto node = std::make_unique<TNode>();
            node->Kind = TNode::TKind::Not;
            // NOT takes one factor only, so NOT A = 1 AND B = 2 negates just the first comparison;
            // parentheses widen it.
            node->Left = ParseFactor(depth + 1);
            return node;
        }
        if (FTok.Kind == TTokKind::LParen) {
            Advance();
            auto node = ParseOr(depth + 1);
            if (FTok.Kind != TTokKind::RParen)
                Fail(FTok.Pos, "')' expected");
            Advance();
            return node;
        }
        return ParsePredicate();
    }

    TOperand ParseOperand()
    {
        TOperand o;
        const std::size_t pos = FTok.Pos;
        if (FTok.Kind == TTokKind::Name) {
            // A bare keyword is refused here, before the field search, so "A = AND" reports a
            // missing operand instead of an unknown field.
            if (!FTok.Bracketed && (IsKeyword("AND") || IsKeyword("OR") || IsKeyword("NOT") || IsKeyword("LIKE") ||
                                    IsKeyword("IS") || IsKeyword("NULL")))
                Fail(pos, "operand expected before '" + FTok.Text + "'");
            int index = -1;
            for (std::size_t i = 0; i < FFields.size(); ++i)
                if (SameText(FFields[i].Name, FTok.Text)) {
                    index = static_cast<int>(i);
                    break;
                }
            if (index < 0)
                throw EDatabaseError("Field '" + FTok.Text + "' not found");
            o.IsField = true;
            o.Field = index;
            // The index is the position in the field list, and it later picks the cell of the
            // record.
            o.Type = FFields[static_cast<std::size_t>(index)].DataType;
            Advance();
            return o;
        }
        if (FTok.Kind == TTokKind::Text) {
            o.Type = ftString;
            o.Text = FTok.Text;
            Advance();
            return o;
        }
        std::string sign;
        if (FTok.Kind == TTokKind::Minus) {
            sign = "-";
            Advance();
            // Minus exists only as the sign of a number literal; there is no arithmetic, and a
            // field cannot be negated.
            if (FTok.Kind != TTokKind::Number)
                Fail(FTok.Pos, "number expected after '-'");
        }
        if (FTok.Kind == TTokKind::Number) {
            o.Type = ftFloat;
            o.Text = sign + FTok.Text;
            if (!TryStrToFloat(o.Text, o.Double))
                Fail(pos, "bad number");
            o.Number = StrToFloat(o.Text);
            Advance();
            return o;
        }
        Fail(FTok.Pos, FTok.Kind == TTokKind::End ? "operand expected at the end" : "operand expected before '" + FTok.Text + "'");
    }

    // The literal read as the field's type needs it; a literal the type refuses is an error.
    void SettleLiteral(TOperand& lit, const TOperand& field, TMode mode, std::size_t pos)
    {
        // In text mode the literal stays as written, numbers included: a text field compared with
        // 7 matches "7" but not "07".
        if (mode == TMode::Text)
            return;
        if (mode == TMode::Boolean) {
            // Only a text literal can stand against a Boolean field, so Active = 1 is refused.
            if (lit.Type != ftString)
                Fail(pos, "'" + lit.Text + "' cannot be compared with field '" + FFields[static_cast<std::size_t>(field.Field)].Name + "'");
            try {
                TCell c = FieldConvert::CellFromText(ftBoolean, lit.Text, FFields[static_cast<std::size_t>(field.Field)].Name);
                lit.Null = std::holds_alternative<std::monostate>(c);
                lit.Bool = !lit.Null && std::get<bool>(c);
            } catch (const EConvertError& e) {
                Fail(pos, e.Message());
            }
            return;
        }
        if (lit.Type == ftString) {
            // A text against a number or a moment: read as the field's type reads it.
            try {
                TCell c = FieldConvert::CellFromText(field.Type, lit.Text, FFields[static_cast<std::size_t>(field.Field)].Name);
                if (std::holds_alternative<std::monostate>(c)) {
                    lit.Null = true;
                } else if (const auto* i = std::get_if<std::int64_t>(&c)) {
                    // A money cell is an integer of ten-thousandths, so 125000 becomes 12.5, the
                    // same scale NumberOf gives a money field.
                    lit.Number = CellKindOf(field.Type) == TCellKind::Money ? static_cast<long double>(*i) / 10000.0L
                                                                             : static_cast<long double>(*i);
                    lit.Double = static_cast<double>(lit.Number);
                } else if (const auto* d = std::get_if<double>(&c)) {
                    lit.Number = *d;
                    lit.Double = *d;
                }
            } catch (const EConvertError& e) {
                Fail(pos, e.Message());
            }
            // The cell holds money in ten-thousandths, so a value taken from it has at most four
            // decimals. Reading the text again puts the number as written into Number, the member
            // that money comparisons use.
            if (CellKindOf(field.Type) == TCellKind::Money && !lit.Null)
                lit.Number = StrToFloat(lit.Text);
        }
    }

    static TMode ModeOf(TFieldType type)
    {
        switch (CellKindOf(type)) {
        case TCellKind::Text: return TMode::Text;
        case TCellKind::Boolean: return TMode::Boolean;
        // Floats get a mode of their own because a literal such as 0.1 read as a long double,
        // where that is wider, differs from the double 0.1 a field stores, and = would fail. The
        // default takes the remaining kinds, money among them, as long double.
        case TCellKind::Float: return TMode::Double;
        default: return TMode::Number;
        }
    }

    std::unique_ptr<TNode> ParsePredicate()
    {
        // Errors in converting a literal are reported at this position, the start of the whole
        // predicate, even when the literal stands on the right.
        const std::size_t pos = FTok.Pos;
        TOperand a = ParseOperand();
        auto node = std::make_unique<TNode>();
        node->CaseInsensitive = FOptions.Contains(foCaseInsensitive);
        if (IsKeyword("IS")) {
            Advance();
            node->Kind = TNode::TKind::IsNull;
            if (IsKeyword("NOT")) {
                node->Negate = true;
                Advance();
            }
            if (!IsKeyword("NULL"))
                Fail(FTok.Pos, "NULL expected");
            Advance();
            node->A = std::move(a);
            return node;
        }
        bool notLike = false;
        // After an operand, NOT can only introduce LIKE; a NOT before the operand was already
        // taken by ParseFactor.
        if (IsKeyword("NOT")) {
            notLike = true;
            Advance();
            if (!IsKeyword("LIKE"))
                Fail(FTok.Pos, "LIKE expected");
        }
        if (IsKeyword("LIKE")) {
            Advance();
            if (FTok.Kind != TTokKind::Text)
                Fail(FTok.Pos, "pattern text expected after LIKE");
            node->Kind = TNode::TKind::Like;
            node->Negate = notLike;
            // The pattern is put in upper case once, here, and Eval does the same to each record's
            // text. The two must stay alike, or matching without regard to case breaks.
            node->Pattern = node->CaseInsensitive ? UpperCase(FTok.Text) : FTok.Text;
            Advance();
            node->A = std::move(a);
            return node;
        }
        if (FTok.Kind != TTokKind::Op)
            Fail(FTok.Pos, FTok.Kind == TTokKind::End ? "comparison expected at the end" : "comparison expected before '" + FTok.Text + "'");
        const std::string op = FTok.Text;
        node->Op = op == "=" ? TOp::Eq : op == "<>" || op == "!=" ? TOp::Ne : op == "<" ? TOp::Lt : op == ">" ? TOp::Gt : op == "<=" ? TOp::Le : TOp::Ge;
        Advance();
        TOperand b = ParseOperand();
        node->Kind = TNode::TKind::Compare;

        if (a.IsField && b.IsField) {
            TMode ma = ModeOf(a.Type), mb = ModeOf(b.Type);
            bool numericA = ma == TMode::Number || ma == TMode::Double;
            bool numericB = mb == TMode::Number || mb == TMode::Double;
            // Double mode expects a literal on one side, so two float fields use Number instead.
            // Two numeric fields of different kinds, such as money and float, also meet as
            // numbers; other mixtures, such as a Boolean with an integer, compare as texts.
            node->Mode = ma == mb ? (ma == TMode::Double ? TMode::Number : ma) : numericA && numericB ? TMode::Number : TMode::Text;
        } else if (a.IsField || b.IsField) {
            TOperand& field = a.IsField ? a : b;
            TOperand& lit = a.IsField ? b : a;
            node->Mode = ModeOf(field.Type);
            // A number compared with a text field compares with its digits.
            SettleLiteral(lit, field, node->Mode, pos);
        } else {
            node->Mode = a.Type == ftFloat && b.Type == ftFloat ? TMode::Number : TMode::Text;
        }
        if (node->Mode == TMode::Text) {
            TOperand& lit = b.IsField ? a : b;
            // With = or <> a trailing '*' asks for a prefix: Name = 'Ab*' keeps "Ab" and matches
            // names that begin with it, and <> matches the others. A lone '*' leaves an empty
            // prefix, which every text begins with. foNoPartialCompare makes the star an ordinary
            // character.
            if (!lit.IsField && (node->Op == TOp::Eq || node->Op == TOp::Ne) && !FOptions.Contains(foNoPartialCompare) &&
                !lit.Text.empty() && lit.Text.back() == '*') {
                lit.Text.pop_back();
                node->Prefix = true;
            }
        }
        node->A = std::move(a);
        node->B = std::move(b);
        return node;
    }

    std::string_view FText;
    const std::vector<TFilterExpression::TFieldInfo>& FFields;
    TFilterOptions FOptions;
    std::size_t FPos = 0;
    TToken FTok;
    int FOperators = 0;
};

TCellView CellOf(const TFilterExpression::TRow& record, int index)
{
    // An index beyond the record's cells reads as null, so a record with fewer cells than the
    // parsed field list is not read past its end.
    return index >= 0 && index < record.Count ? record.Cells[index].View() : TCellView();
}

bool IsNullCell(const TCellView& c)
{
    return std::holds_alternative<std::monostate>(c);
}

// The operand as text; a null text field reads as ''. False for a null of another type.
bool TextOf(const TOperand& o, const TFilterExpression::TRow& record, std::string& out)
{
    if (!o.IsField) {
        out = o.Text;
        return true;
    }
    const TCellView c = CellOf(record, o.Field);
    if (IsNullCell(c)) {
        out.clear();
        // For a text field, null and '' are thus the same in a comparison, while IS NULL, which
        // looks at the cell itself, still tells them apart.
        return CellKindOf(o.Type) == TCellKind::Text;
    }
    out = FieldConvert::CellText(o.Type, c);
    return true;
}

// The operand as a number; false when there is none to compare, which covers a null cell, a NaN
// and a literal that converted to null.
bool NumberOf(const TOperand& o, const TFilterExpression::TRow& record, long double& out)
{
    if (!o.IsField) {
        out = o.Number;
        return !o.Null;
    }
    const TCellView c = CellOf(record, o.Field);
    if (const auto* i = std::get_if<std::int64_t>(&c)) {
        out = CellKindOf(o.Type) == TCellKind::Money ? static_cast<long double>(*i) / 10000.0L : static_cast<long double>(*i);
        return true;
    }
    if (const auto* d = std::get_if<double>(&c)) {
        out = *d;
        return !std::isnan(*d);
    }
    return false;
}

bool Holds(TOp op, int cmp)
{
    switch (op) {
    case TOp::Eq: return cmp == 0;
    case TOp::Ne: return cmp != 0;
    case TOp::Lt: return cmp < 0;
    case TOp::Gt: return cmp > 0;
    case TOp::Le: return cmp <= 0;
    case TOp::Ge: return cmp >= 0;
    }
    return false;
}

} // namespace

// Results are plain true or false, with no third state for null. Outside text mode a comparison
// with a null is false for every operator, <> included, so a NOT around it gives true. AND and OR
// stop at the first operand that settles the result.
bool TFilterExpression::TNode::Eval(const TFilterExpression::TRow& record) const
{
    switch (Kind) {
    case TKind::And:
        return std::all_of(Operands.begin(), Operands.end(), [&](const auto& n) { return n->Eval(record); });
    case TKind::Or:
        return std::any_of(Operands.begin(), Operands.end(), [&](const auto& n) { return n->Eval(record); });
    case TKind::Not: return !Left->Eval(record);
    case TKind::IsNull: {
        // A literal is never null here, so IS NULL on one is false and IS NOT NULL true.
        bool isNull = A.IsField ? IsNullCell(CellOf(record, A.Field)) : false;
        return isNull != Negate;
    }
    case TKind::Like: {
        std::string text;
        TextOf(A, record, text);
        if (CaseInsensitive)
            text = UpperCase(text);
        return LikeMatch(text, Pattern) != Negate;
    }
    case TKind::Compare: break;
    }
    switch (Mode) {
    case TMode::Text: {
        std::string a, b;
        if (!TextOf(A, record, a) || !TextOf(B, record, b))
            return false;
        if (Prefix) {
            const std::string& text = A.IsField ? a : b;
            const std::string& prefix = A.IsField ? b : a;
            bool starts = text.size() >= prefix.size() &&
                          (CaseInsensitive ? SameText(std::string_view(text).substr(0, prefix.size()), prefix)
                                           : std::string_view(text).substr(0, prefix.size()) == prefix);
            return Op == TOp::Eq ? starts : !starts;
        }
        int cmp;
        // The choice is made for each pair of values: one byte of 0x80 or above on either side
        // sends both to the Ansi comparison.
        if (IsAsciiText(a) && IsAsciiText(b))
            cmp = CaseInsensitive ? CompareText(a, b) : CompareStr(a, b);
        else
            cmp = CaseInsensitive ? AnsiCompareText(a, b) : AnsiCompareStr(a, b);
        return Holds(Op, cmp);
    }
    case TMode::Boolean: {
        auto boolOf = [&](const TOperand& o, bool& v) {
            if (!o.IsField) {
                v = o.Bool;
                return !o.Null;
            }
            const TCellView c = CellOf(record, o.Field);
            const auto* b = std::get_if<bool>(&c);
            if (b)
                v = *b;
            return b != nullptr;
        };
        bool a, b;
        if (!boolOf(A, a) || !boolOf(B, b))
            return false;
        // False counts as 0 and True as 1, so False sorts before True, as in CompareCells.
        return Holds(Op, static_cast<int>(a) - static_cast<int>(b));
    }
    case TMode::Double: {
        // A float field against a literal: the literal read as a double, as the field was.
        const TOperand& field = A.IsField ? A : B;
        const TOperand& lit = A.IsField ? B : A;
        const TCellView c = CellOf(record, field.Field);
        const auto* d = std::get_if<double>(&c);
        if (!d || std::isnan(*d) || lit.Null)
            return false;
        int cmp = *d < lit.Double ? -1 : *d > lit.Double ? 1 : 0;
        // cmp is the field against the literal, so it is turned round when the literal stands on
        // the left: for 5 < Price with Price 7, cmp is 1, becomes -1, and the test holds.
        return Holds(Op, A.IsField ? cmp : -cmp);
    }
    case TMode::Number: {
        long double a, b;
        if (!NumberOf(A, record, a) || !NumberOf(B, record, b))
            return false;
        return Holds(Op, a < b ? -1 : a > b ? 1 : 0);
    }
    }
    return false;
}

std::unique_ptr<TFilterExpression> TFilterExpression::Parse(std::string_view text, const std::vector<TFieldInfo>& fields,
                                                            TFilterOptions options)
{
    // A blank text gives no expression at all, so callers must test for null before calling
    // Matches.
    if (Trim(text).empty())
        return nullptr;
    TParser parser(text, fields, options);
    std::unique_ptr<TFilterExpression> expr(new TFilterExpression());
    // The nodes own copies of their literals and refer to fields by index, so the text and the
    // field list may go once Parse returns. When parsing raises, the half-built parts are freed by
    // their owners.
    expr->FRoot = parser.ParseAll();
    return expr;
}

// Defined here because destroying FRoot needs the full definition of TNode, which this file
// provides.
TFilterExpression::~TFilterExpression() = default;

// record must point to at least fieldCount cells. FRoot is used without a test; Parse sets it
// before it returns an expression.
bool TFilterExpression::Matches(const TStoredCell* record, int fieldCount) const
{
    return FRoot->Eval(TRow{record, fieldCount});
}
