#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Exception.h"

namespace pugi {
struct xml_node_struct;
} // namespace pugi

// The XML document model under the dictionaries and guide files. Text inside is UTF-8; the
// bytes loaded and saved are GBK unless the document declares UTF-8 (or starts with its BOM).
// A GBK document is parsed from its own bytes, as almost no trail byte of a GBK character is
// one the parser acts on, and only the names and values asked for are converted; the few
// files where that does not hold (see LoadFromBytes) are converted whole first.

// Where and why parsing stopped. Offset counts bytes of the text that was loaded.
struct TXmlParseResult {
    bool Ok = false;
    std::string Description;
    std::size_t Offset = 0;

    explicit operator bool() const { return Ok; }
    // "Error parsing start element tag at offset 12"
    std::string Message() const;
};

class EXmlParseError : public Exception {
public:
    explicit EXmlParseError(const TXmlParseResult& result) : Exception(result.Message()), FOffset(result.Offset) {}
    EXmlParseError(std::string message, std::size_t offset) : Exception(std::move(message)), FOffset(offset) {}
    std::size_t Offset() const { return FOffset; }

private:
    std::size_t FOffset;
};

// A handle on one element of a document; valid while the document holds the element. A null
// handle answers empty values and ignores changes.
class TXmlNode {
public:
    TXmlNode() = default;
    explicit operator bool() const { return FNode != nullptr; }
    friend bool operator==(const TXmlNode&, const TXmlNode&) = default;

    std::string Name() const;
    void SetName(std::string_view name);
    TXmlNode Parent() const;

    // Child elements only (text, comments and instructions are skipped), in document order.
    int ElementCount() const;
    std::vector<TXmlNode> Elements() const;
    TXmlNode FirstElement() const;
    TXmlNode NextElement() const;
    // The first element below this one whose name equals name ignoring ASCII case, searched
    // depth-first in document order; a null handle when there is none.
    TXmlNode FindElement(std::string_view name) const;
    // FindElement for several names in one walk: found[i] for names[i].
    void FindElements(std::span<const std::string_view> names, std::span<TXmlNode> found) const;
    TXmlNode AddElement(std::string_view name);
    // Removes the child elements; text and comments stay.
    void RemoveElements();

    // Names match exactly, as XML names do. An absent or empty attribute reads as defaultValue.
    bool HasAttribute(std::string_view name) const;
    std::string ReadAttributeString(std::string_view name, std::string_view defaultValue = {}) const;
    // Several attributes in one pass over the element's attributes: values[i] becomes the value
    // of the first attribute named names[i], "" when there is none. At most 64 names.
    void ReadAttributes(std::span<const std::string_view> names, std::span<std::string> values) const;
    // Adds the attribute when it is missing, after the others.
    void WriteAttributeString(std::string_view name, std::string_view value);
    int AttributeCount() const;
    std::string AttributeName(int index) const;

    // The element's own text (its first text child), "" when it has none.
    std::string Text() const;

private:
    friend class TNativeXml;
    TXmlNode(pugi::xml_node_struct* node, bool gbk) : FNode(node), FGbk(node && gbk) {}
    TXmlNode Make(pugi::xml_node_struct* node) const { return TXmlNode(node, FGbk); }
    // What the caller gives, in the bytes the tree holds, and back.
    std::string Stored(std::string_view utf8) const;
    std::string Shown(const char* stored) const;

    pugi::xml_node_struct* FNode = nullptr;
    // The tree holds GBK bytes (else UTF-8).
    bool FGbk = false;
};

class TNativeXml {
public:
    TNativeXml();
    ~TNativeXml();
    TNativeXml(const TNativeXml&) = delete;
    TNativeXml& operator=(const TNativeXml&) = delete;

    // Parses the bytes; on failure the document stays as it was. Comments, instructions and
    // the declaration are kept for saving. GBK bytes are parsed as they are, unless a GBK
    // character ends in a byte from 0x40 to 0x7F other than a letter or '_' (']' closes a
    // CDATA section or a document type's subset, the others end a name) or a character
    // reference names a non-ASCII character: such a document is converted to UTF-8 first.
    // Error offsets count the given bytes either way.
    TXmlParseResult LoadFromBytes(std::string_view bytes);
    // The same for buffer[offset..], parsed in the buffer itself instead of a copy.
    TXmlParseResult LoadFromBuffer(std::string buffer, std::size_t offset = 0);
    // The document indented, with LineBreak between lines, in the encoding it was loaded in.
    // One nested deeper than 256 levels is written on one line: indenting it would take
    // memory in the square of its depth.
    std::string SaveToBytes() const;

    // A new empty document: a GBK declaration and one root element of that name.
    TXmlNode NewRoot(std::string_view name);
    void Clear();
    // The document element; a null handle for an empty document.
    TXmlNode Root() const;

    // The encoding the declaration names, "" when there is none.
    std::string Encoding() const;
    bool IsUtf8() const { return FUtf8; }
    // The tree holds the GBK bytes as they were read (false for a UTF-8 document and for a GBK
    // one that had to be converted first).
    bool HoldsGbk() const;

    // Copy on write: this document takes the other's parsed tree and settings without copying
    // them. A tree two documents share must not change, and no node of it may leave the
    // document's owner, until Unshare has given this document a tree of its own.
    void Share(const TNativeXml& other);
    bool Shared() const;
    // A copy of the shared tree for this document alone, and each handle in nodes pointed at the
    // same place in it. Nothing happens when no other document shares the tree.
    void Unshare(std::span<TXmlNode* const> nodes);

    const std::string& LineBreak() const { return FLineBreak; }
    void SetLineBreak(std::string lineBreak) { FLineBreak = std::move(lineBreak); }
    const std::string& IndentString() const { return FIndent; }
    void SetIndentString(std::string indent) { FIndent = std::move(indent); }

private:
    struct TState;
    std::shared_ptr<TState> FState;
    bool FUtf8 = false;
    bool FBom = false;
    std::string FLineBreak = "\r\n";
    std::string FIndent = "  ";
};
