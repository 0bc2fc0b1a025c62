#include "Platform/Xml/NativeXml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"

namespace {

constexpr unsigned ParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

enum class TTextEncoding { Gbk, Utf8, Utf16 };

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The value of the numeric character reference whose digits start at p ("x" first for hex),
// saturated; 0 when there are no digits.
std::uint32_t ReferenceValue(const char* p, const char* end)
{
    const bool hex = p < end && *p == 'x';
    if (hex)
        ++p;
    std::uint32_t value = 0;
    for (; p < end; ++p) {
        unsigned digit = 0;
        if (*p >= '0' && *p <= '9')
            digit = static_cast<unsigned>(*p - '0');
        else if (hex && *p >= 'a' && *p <= 'f')
            digit = static_cast<unsigned>(*p - 'a' + 10);
        else if (hex && *p >= 'A' && *p <= 'F')
            digit = static_cast<unsigned>(*p - 'A' + 10);
        else
            break;
        value = value * (hex ? 16 : 10) + digit;
        if (value > 0x10FFFF)
            return 0x10FFFF;
    }
    return value;
}

// A trail byte the parser would take for markup or for the end of a name: everything from
// 0x40 to 0x7F but the letters and '_'. No trail byte is '<', '>', '&', a quote, a blank, '-',
// '?', '=' or '/', so markup, values and comments never see one; ']' can end a CDATA section
// or a document type's subset, and the others end a name that holds the character.
bool IsUnsafeTrail(unsigned char c)
{
    return c >= 0x40 && c <= 0x7F && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z') && c != '_';
}

// Whether the GBK bytes could read otherwise parsed as they are than converted to UTF-8: a
// character with an unsafe trail byte, or a character reference to a non-ASCII character
// (the parser would put UTF-8 bytes among the GBK ones).
bool NeedsConversion(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Markup is mostly ASCII: eight bytes at a step while they are.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p == end)
            break;
        if (Gbk::IsLeadByte(*p) && p + 1 < end) {
            if (IsUnsafeTrail(p[1]))
                return true;
            p += 2;
        } else {
            ++p;
        }
    }
    const char* const begin = bytes.data();
    const char* const last = begin + bytes.size();
    for (const char* q = begin; (q = static_cast<const char*>(std::memchr(q, '&', static_cast<std::size_t>(last - q))));
         ++q) {
        if (last - q > 2 && q[1] == '#' && ReferenceValue(q + 2, last) >= 0x80)
            return true;
    }
    return false;
}

// The declaration decides: UTF-8 when it (or a BOM) says so, GBK for every other name or
// none, as the original read every 8-bit file in the system's code page.
TTextEncoding DetectEncoding(std::string_view bytes, bool& bom)
{
    bom = false;
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bom = true;
        return TTextEncoding::Utf8;
    }
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF"))
        return TTextEncoding::Utf16;
    if (bytes.size() < 6 || bytes.substr(0, 5) != "<?xml" || !IsBlank(bytes[5]))
        return TTextEncoding::Gbk;
    const std::size_t end = bytes.find("?>", 5);
    const std::string_view decl = bytes.substr(5, end == std::string_view::npos ? std::string_view::npos : end - 5);
    std::size_t p = decl.find("encoding");
    if (p == std::string_view::npos)
        return TTextEncoding::Gbk;
    p += 8;
    while (p < decl.size() && IsBlank(decl[p]))
        ++p;
    if (p >= decl.size() || decl[p] != '=')
        return TTextEncoding::Gbk;
    ++p;
    while (p < decl.size() && IsBlank(decl[p]))
        ++p;
    if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\''))
        return TTextEncoding::Gbk;
    const char quote = decl[p++];
    const std::size_t close = decl.find(quote, p);
    if (close == std::string_view::npos)
        return TTextEncoding::Gbk;
    const std::string_view name = decl.substr(p, close - p);
    return SameText(name, "UTF-8") || SameText(name, "UTF8") ? TTextEncoding::Utf8 : TTextEncoding::Gbk;
}

// Collects the serialised text, putting the document's line break in place of each '\n'. A
// CR LF already there (kept inside an instruction) stays as it is, so saving again changes nothing.
class TLineBreakWriter : public pugi::xml_writer {
public:
    explicit TLineBreakWriter(std::string_view lineBreak) : FLineBreak(lineBreak) {}
    void write(const void* data, std::size_t size) override
    {
        std::string_view chunk(static_cast<const char*>(data), size);
        if (FLineBreak == "\n") {
            Out.append(chunk);
            return;
        }
        std::size_t from = 0;
        for (std::size_t nl = chunk.find('\n'); nl != std::string_view::npos; nl = chunk.find('\n', from)) {
            Out.append(chunk.substr(from, nl - from));
            if (!Out.empty() && Out.back() == '\r')
                Out.push_back('\n');
            else
                Out.append(FLineBreak);
            from = nl + 1;
        }
        Out.append(chunk.substr(from));
    }
    std::string Out;

private:
    std::string_view FLineBreak;
};

// Indenting costs memory in the square of the depth; deeper documents are written unindented.
constexpr int MaxIndentedDepth = 256;

bool DeeperThan(const pugi::xml_node& top, int limit)
{
    int depth = 0;
    pugi::xml_node cur = top.first_child();
    if (cur)
        depth = 1;
    while (cur) {
        if (depth > limit)
            return true;
        if (cur.first_child()) {
            cur = cur.first_child();
            ++depth;
            continue;
        }
        while (cur != top && !cur.next_sibling()) {
            cur = cur.parent();
            --depth;
        }
        if (cur == top)
            break;
        cur = cur.next_sibling();
    }
    return false;
}

pugi::xml_node Node(pugi::xml_node_struct* p)
{
    return pugi::xml_node(p);
}

bool SameName(const char* stored, std::string_view name)
{
    // Compared in place: the dictionary asks a score of names per element.
    std::size_t i = 0;
    for (; i < name.size(); ++i)
        if (stored[i] != name[i] || stored[i] == '\0')
            return false;
    return stored[i] == '\0';
}

// SameText on a stored name, compared in place.
bool SameFoldedName(const char* stored, std::string_view name)
{
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    std::size_t i = 0;
    for (; i < name.size(); ++i)
        if (stored[i] == '\0' || fold(stored[i]) != fold(name[i]))
            return false;
    return stored[i] == '\0';
}

// The name as the tree holds it; false when no stored name can read as it (a character GBK
// lacks), so that nothing matches.
bool StoredName(std::string_view utf8, bool gbk, std::string& stored)
{
    if (!gbk || IsAscii(utf8)) {
        stored.assign(utf8);
        return true;
    }
    stored = Gbk::FromUtf8(utf8);
    return Gbk::ToUtf8(stored) == utf8;
}

pugi::xml_attribute FindAttribute(pugi::xml_node node, std::string_view name, bool gbk)
{
    std::string stored;
    if (gbk && !IsAscii(name)) {
        if (!StoredName(name, gbk, stored))
            return {};
        name = stored;
    }
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (SameName(a.name(), name))
            return a;
    return {};
}

pugi::xml_node NextElementOf(pugi::xml_node node)
{
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

} // namespace

std::string TXmlParseResult::Message() const
{
    return Description + " at offset " + std::to_string(Offset);
}

// The parsed tree points into the buffer it was parsed from, so both live together.
struct TNativeXml::TState {
    pugi::xml_document Document;
    std::string Buffer;
    // Names and values in the tree are GBK bytes.
    bool Gbk = false;
};

std::string TXmlNode::Stored(std::string_view utf8) const
{
    return FGbk ? Gbk::FromUtf8(utf8) : std::string(utf8);
}

std::string TXmlNode::Shown(const char* stored) const
{
    return FGbk ? Gbk::ToUtf8(stored) : std::string(stored);
}

std::string TXmlNode::Name() const
{
    return FNode ? Shown(Node(FNode).name()) : std::string();
}

void TXmlNode::SetName(std::string_view name)
{
    if (FNode)
        Node(FNode).set_name(Stored(name).c_str());
}

TXmlNode TXmlNode::Parent() const
{
    if (!FNode)
        return {};
    pugi::xml_node parent = Node(FNode).parent();
    return parent.type() == pugi::node_element ? Make(parent.internal_object()) : TXmlNode();
}

int TXmlNode::ElementCount() const
{
    int count = 0;
    for (TXmlNode child = FirstElement(); child; child = child.NextElement())
        ++count;
    return count;
}

std::vector<TXmlNode> TXmlNode::Elements() const
{
    std::vector<TXmlNode> result;
    for (TXmlNode child = FirstElement(); child; child = child.NextElement())
        result.push_back(child);
    return result;
}

TXmlNode TXmlNode::FirstElement() const
{
    if (!FNode)
        return {};
    pugi::xml_node child = NextElementOf(Node(FNode).first_child());
    return Make(child.internal_object());
}

TXmlNode TXmlNode::NextElement() const
{
    if (!FNode)
        return {};
    pugi::xml_node next = NextElementOf(Node(FNode).next_sibling());
    return Make(next.internal_object());
}

TXmlNode TXmlNode::FindElement(std::string_view name) const
{
    TXmlNode found;
    FindElements(std::span<const std::string_view>(&name, 1), std::span<TXmlNode>(&found, 1));
    return found;
}

void TXmlNode::FindElements(std::span<const std::string_view> names, std::span<TXmlNode> found) const
{
    const std::size_t n = std::min(names.size(), found.size());
    for (std::size_t i = 0; i < n; ++i)
        found[i] = {};
    if (!FNode || n == 0)
        return;
    // An ASCII name matches GBK bytes by folding them as they are: a trail byte that looks
    // like a letter follows a lead byte, which no ASCII letter matches. Other names are
    // compared as UTF-8.
    std::vector<bool> asUtf8(n);
    for (std::size_t i = 0; i < n; ++i)
        asUtf8[i] = FGbk && !IsAscii(names[i]);
    auto matches = [&](const char* stored, std::size_t i) {
        return asUtf8[i] ? SameText(Gbk::ToUtf8(stored), names[i]) : SameFoldedName(stored, names[i]);
    };
    std::size_t left = n;
    // Walked without recursion: a deeply nested file must not exhaust the stack.
    const pugi::xml_node top = Node(FNode);
    pugi::xml_node cur = top.first_child();
    while (cur) {
        if (cur.type() == pugi::node_element) {
            const char* stored = cur.name();
            for (std::size_t i = 0; i < n; ++i)
                if (!found[i] && matches(stored, i)) {
                    found[i] = Make(cur.internal_object());
                    if (--left == 0)
                        return;
                }
        }
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur != top && !cur.next_sibling())
            cur = cur.parent();
        if (cur == top)
            break;
        cur = cur.next_sibling();
    }
}

TXmlNode TXmlNode::AddElement(std::string_view name)
{
    if (!FNode)
        return {};
    return Make(Node(FNode).append_child(Stored(name).c_str()).internal_object());
}

void TXmlNode::RemoveElements()
{
    if (!FNode)
        return;
    pugi::xml_node node = Node(FNode);
    for (pugi::xml_node child = node.first_child(); child;) {
        pugi::xml_node next = child.next_sibling();
        if (child.type() == pugi::node_element)
            node.remove_child(child);
        child = next;
    }
}

bool TXmlNode::HasAttribute(std::string_view name) const
{
    return FNode && FindAttribute(Node(FNode), name, FGbk);
}

std::string TXmlNode::ReadAttributeString(std::string_view name, std::string_view defaultValue) const
{
    if (FNode) {
        pugi::xml_attribute a = FindAttribute(Node(FNode), name, FGbk);
        if (a && *a.value())
            return Shown(a.value());
    }
    return std::string(defaultValue);
}

void TXmlNode::ReadAttributes(std::span<const std::string_view> names, std::span<std::string> values) const
{
    constexpr std::size_t MaxNames = 64;
    const std::size_t n = std::min({names.size(), values.size(), MaxNames});
    for (std::size_t i = 0; i < n; ++i)
        values[i].clear();
    if (!FNode)
        return;
    std::uint64_t wanted = n == MaxNames ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    // Names as the tree holds them; only non-ASCII ones in a GBK tree differ.
    std::vector<std::string> storedNames;
    if (FGbk && !std::all_of(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(n), IsAscii)) {
        storedNames.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            if (!StoredName(names[i], FGbk, storedNames[i]))
                wanted &= ~(std::uint64_t{1} << i);
    }
    auto key = [&](std::size_t i) { return storedNames.empty() ? names[i] : std::string_view(storedNames[i]); };
    // Attributes mostly come in the order asked for: the search starts after the last match.
    std::size_t next = 0;
    for (pugi::xml_attribute a = Node(FNode).first_attribute(); a && wanted; a = a.next_attribute()) {
        const char* name = a.name();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = next + k < n ? next + k : next + k - n;
            if ((wanted >> i & 1) && SameName(name, key(i))) {
                wanted &= ~(std::uint64_t{1} << i);
                if (const char* value = a.value(); *value)
                    values[i] = Shown(value);
                next = i + 1 < n ? i + 1 : 0;
                break;
            }
        }
    }
}

void TXmlNode::WriteAttributeString(std::string_view name, std::string_view value)
{
    if (!FNode)
        return;
    pugi::xml_node node = Node(FNode);
    pugi::xml_attribute a = FindAttribute(node, name, FGbk);
    if (!a)
        a = node.append_attribute(Stored(name).c_str());
    a.set_value(Stored(value).c_str());
}

int TXmlNode::AttributeCount() const
{
    int count = 0;
    if (FNode)
        for (pugi::xml_attribute a = Node(FNode).first_attribute(); a; a = a.next_attribute())
            ++count;
    return count;
}

std::string TXmlNode::AttributeName(int index) const
{
    if (FNode && index >= 0) {
        pugi::xml_attribute a = Node(FNode).first_attribute();
        for (int i = 0; a && i < index; ++i)
            a = a.next_attribute();
        if (a)
            return Shown(a.name());
    }
    return {};
}

std::string TXmlNode::Text() const
{
    return FNode ? Shown(Node(FNode).child_value()) : std::string();
}

TNativeXml::TNativeXml() : FState(std::make_shared<TState>()) {}

TNativeXml::~TNativeXml() = default;

TXmlParseResult TNativeXml::LoadFromBytes(std::string_view bytes)
{
    return LoadFromBuffer(std::string(bytes));
}

TXmlParseResult TNativeXml::LoadFromBuffer(std::string buffer, std::size_t offset)
{
    offset = std::min(offset, buffer.size());
    const std::string_view bytes = std::string_view(buffer).substr(offset);
    bool bom = false;
    const TTextEncoding encoding = DetectEncoding(bytes, bom);
    if (encoding == TTextEncoding::Utf16)
        return {false, "UTF-16 text is not supported", 0};

    auto state = std::make_shared<TState>();
    const bool converted = encoding == TTextEncoding::Gbk && NeedsConversion(bytes);
    // Unless converted, the buffer moves into the document and bytes must not be read again.
    if (converted) {
        state->Buffer = Gbk::ToUtf8(bytes);
        offset = 0;
    } else {
        state->Buffer = std::move(buffer);
        state->Gbk = encoding == TTextEncoding::Gbk;
    }
    const pugi::xml_parse_result r = state->Document.load_buffer_inplace(
        state->Buffer.data() + offset, state->Buffer.size() - offset, ParseOptions, pugi::encoding_utf8);
    if (!r) {
        std::size_t at = r.offset < 0 ? 0 : static_cast<std::size_t>(r.offset);
        // Report where the fault lies in the bytes the caller gave, not in our UTF-8 copy
        // (which the parser has changed; the given bytes are still whole).
        if (converted) {
            const std::string utf8 = Gbk::ToUtf8(bytes);
            at = Gbk::Length(std::string_view(utf8).substr(0, std::min(at, utf8.size())));
        }
        return {false, r.description(), at};
    }
    FState = std::move(state);
    FUtf8 = encoding == TTextEncoding::Utf8;
    FBom = bom;
    return {true, {}, 0};
}

std::string TNativeXml::SaveToBytes() const
{
    TLineBreakWriter writer(FLineBreak);
    unsigned flags = pugi::format_no_declaration;
    flags |= DeeperThan(FState->Document, MaxIndentedDepth) ? pugi::format_raw : pugi::format_indent;
    if (FBom)
        flags |= pugi::format_write_bom;
    // Written as the tree holds it: pugixml copies the bytes of names and values unchanged.
    FState->Document.save(writer, FIndent.c_str(), flags, pugi::encoding_utf8);
    return FUtf8 || FState->Gbk ? std::move(writer.Out) : Gbk::FromUtf8(writer.Out);
}

TXmlNode TNativeXml::NewRoot(std::string_view name)
{
    Clear();
    pugi::xml_node decl = FState->Document.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("GBK");
    return TXmlNode(FState->Document.append_child(std::string(name).c_str()).internal_object(), false);
}

void TNativeXml::Clear()
{
    FState = std::make_shared<TState>();
    FUtf8 = false;
    FBom = false;
}

TXmlNode TNativeXml::Root() const
{
    return TXmlNode(FState->Document.document_element().internal_object(), FState->Gbk);
}

std::string TNativeXml::Encoding() const
{
    for (pugi::xml_node n = FState->Document.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_declaration) {
            const char* name = n.attribute("encoding").value();
            return FState->Gbk ? Gbk::ToUtf8(name) : std::string(name);
        }
    return {};
}

bool TNativeXml::HoldsGbk() const
{
    return FState->Gbk;
}

void TNativeXml::Share(const TNativeXml& other)
{
    FState = other.FState;
    FUtf8 = other.FUtf8;
    FBom = other.FBom;
    FLineBreak = other.FLineBreak;
    FIndent = other.FIndent;
}

bool TNativeXml::Shared() const
{
    return FState.use_count() > 1;
}

void TNativeXml::Unshare(std::span<TXmlNode* const> nodes)
{
    if (!Shared())
        return;
    auto copy = std::make_shared<TState>();
    copy->Gbk = FState->Gbk;
    copy->Document.reset(FState->Document);

    std::unordered_map<pugi::xml_node_struct*, pugi::xml_node_struct*> moved;
    moved.reserve(nodes.size());
    for (TXmlNode* node : nodes)
        if (node && node->FNode)
            moved.emplace(node->FNode, nullptr);
    // The copy has the shape of the original: walk both together, without recursion.
    const pugi::xml_node top = FState->Document;
    pugi::xml_node from = top;
    pugi::xml_node to = copy->Document;
    std::size_t left = moved.size();
    while (from && left > 0) {
        if (auto it = moved.find(from.internal_object()); it != moved.end()) {
            it->second = to.internal_object();
            --left;
        }
        if (from.first_child()) {
            from = from.first_child();
            to = to.first_child();
            continue;
        }
        while (from != top && !from.next_sibling()) {
            from = from.parent();
            to = to.parent();
        }
        if (from == top)
            break;
        from = from.next_sibling();
        to = to.next_sibling();
    }
    for (TXmlNode* node : nodes)
        if (node && node->FNode)
            node->FNode = moved[node->FNode];
    FState = std::move(copy);
}
