#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Data/DBTypes.h"

// A data set's filter, parsed once against its fields and then tested per record.
//
//   expression := term { OR term }          term := factor { AND factor }
//   factor     := NOT factor | "(" expression ")" | operand op operand
//               | operand IS [NOT] NULL | operand [NOT] LIKE 'pattern'
//   operand    := FIELD | [FIELD NAME] | 'text' ('' inside for a quote) | [-]number
//   op         := = | <> | < | > | <= | >=
//
// Keywords and field names ignore letter case. A field compares with a literal as the
// field's type reads the literal (PRICE > 12.5, ORDDATE >= '2024-05-01'); texts compare in
// GBK order, case-sensitively unless foCaseInsensitive. With = and <>, a text literal ending
// in '*' compares as a prefix unless foNoPartialCompare. LIKE takes % (any run) and _ (one
// character). A null text reads as ''; a null of another type satisfies no comparison.
struct TStoredCell;

class TFilterExpression {
public:
    struct TFieldInfo {
        std::string Name;
        TFieldType DataType;
    };

    // Raises EDatabaseError "Invalid filter expression at position N: ..." for text that does
    // not parse, a literal a field cannot take, or an unknown field ("Field 'X' not found").
    // A blank text gives nullptr: no filter.
    static std::unique_ptr<TFilterExpression> Parse(std::string_view text, const std::vector<TFieldInfo>& fields,
                                                    TFilterOptions options);
    ~TFilterExpression();

    // record: the fieldCount cells of one stored record, in field order.
    bool Matches(const TStoredCell* record, int fieldCount) const;

    struct TNode;
    struct TRow {
        const TStoredCell* Cells;
        int Count;
    };

private:
    TFilterExpression() = default;
    std::unique_ptr<TNode> FRoot;
};
