#include "Platform/Xml/NativeXml.h"

#include <pugixml.hpp>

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

pugi::xml_attribute FindAttribute(pugi::xml_node node, std::string_view name)
{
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
};

std::string TXmlNode::Name() const
{
    return FNode ? Node(FNode).name() : std::string();
}

void TXmlNode::SetName(std::string_view name)
{
    if (FNode)
        Node(FNode).set_name(std::string(name).c_str());
}

TXmlNode TXmlNode::Parent() const
{
    if (!FNode)
        return {};
    pugi::xml_node parent = Node(FNode).parent();
    return parent.type() == pugi::node_element ? TXmlNode(parent.internal_object()) : TXmlNode();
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
    return TXmlNode(child.internal_object());
}

TXmlNode TXmlNode::NextElement() const
{
    if (!FNode)
        return {};
    pugi::xml_node next = NextElementOf(Node(FNode).next_sibling());
    return TXmlNode(next.internal_object());
}

TXmlNode TXmlNode::FindElement(std::string_view name) const
{
    if (!FNode)
        return {};
    // Walked without recursion: a deeply nested file must not exhaust the stack.
    const pugi::xml_node top = Node(FNode);
    pugi::xml_node cur = top.first_child();
    while (cur) {
        if (cur.type() == pugi::node_element && SameText(cur.name(), name))
            return TXmlNode(cur.internal_object());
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
    return {};
}

TXmlNode TXmlNode::AddElement(std::string_view name)
{
    if (!FNode)
        return {};
    return TXmlNode(Node(FNode).append_child(std::string(name).c_str()).internal_object());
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
    return FNode && FindAttribute(Node(FNode), name);
}

std::string TXmlNode::ReadAttributeString(std::string_view name, std::string_view defaultValue) const
{
    if (FNode) {
        pugi::xml_attribute a = FindAttribute(Node(FNode), name);
        if (a && *a.value())
            return a.value();
    }
    return std::string(defaultValue);
}

void TXmlNode::WriteAttributeString(std::string_view name, std::string_view value)
{
    if (!FNode)
        return;
    pugi::xml_node node = Node(FNode);
    pugi::xml_attribute a = FindAttribute(node, name);
    if (!a)
        a = node.append_attribute(std::string(name).c_str());
    a.set_value(std::string(value).c_str());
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
            return a.name();
    }
    return {};
}

std::string TXmlNode::Text() const
{
    return FNode ? Node(FNode).child_value() : std::string();
}

TNativeXml::TNativeXml() : FState(std::make_unique<TState>()) {}

TNativeXml::~TNativeXml() = default;

TXmlParseResult TNativeXml::LoadFromBytes(std::string_view bytes)
{
    bool bom = false;
    const TTextEncoding encoding = DetectEncoding(bytes, bom);
    if (encoding == TTextEncoding::Utf16)
        return {false, "UTF-16 text is not supported", 0};

    auto state = std::make_unique<TState>();
    state->Buffer = encoding == TTextEncoding::Utf8 ? std::string(bytes) : Gbk::ToUtf8(bytes);
    const pugi::xml_parse_result r = state->Document.load_buffer_inplace(
        state->Buffer.data(), state->Buffer.size(), ParseOptions, pugi::encoding_utf8);
    if (!r) {
        std::size_t offset = r.offset < 0 ? 0 : static_cast<std::size_t>(r.offset);
        // Report where the fault lies in the bytes the caller gave, not in our UTF-8 copy.
        if (encoding == TTextEncoding::Gbk) {
            std::string reparsed = Gbk::ToUtf8(bytes);
            offset = Gbk::Length(std::string_view(reparsed).substr(0, std::min(offset, reparsed.size())));
        }
        return {false, r.description(), offset};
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
    FState->Document.save(writer, FIndent.c_str(), flags, pugi::encoding_utf8);
    return FUtf8 ? std::move(writer.Out) : Gbk::FromUtf8(writer.Out);
}

TXmlNode TNativeXml::NewRoot(std::string_view name)
{
    Clear();
    pugi::xml_node decl = FState->Document.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("GBK");
    return TXmlNode(FState->Document.append_child(std::string(name).c_str()).internal_object());
}

void TNativeXml::Clear()
{
    FState = std::make_unique<TState>();
    FUtf8 = false;
    FBom = false;
}

TXmlNode TNativeXml::Root() const
{
    return TXmlNode(FState->Document.document_element().internal_object());
}

std::string TNativeXml::Encoding() const
{
    for (pugi::xml_node n = FState->Document.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_declaration)
            return n.attribute("encoding").value();
    return {};
}
