#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Exception.h"

namespace pugi {
struct xml_node_struct;
} // namespace pugi

// The XML document model under the dictionaries and guide files. Text inside is UTF-8; the
// bytes loaded and saved are GBK unless the document declares UTF-8 (or starts with its BOM).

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
    TXmlNode AddElement(std::string_view name);
    // Removes the child elements; text and comments stay.
    void RemoveElements();

    // Names match exactly, as XML names do. An absent or empty attribute reads as defaultValue.
    bool HasAttribute(std::string_view name) const;
    std::string ReadAttributeString(std::string_view name, std::string_view defaultValue = {}) const;
    // Adds the attribute when it is missing, after the others.
    void WriteAttributeString(std::string_view name, std::string_view value);
    int AttributeCount() const;
    std::string AttributeName(int index) const;

    // The element's own text (its first text child), "" when it has none.
    std::string Text() const;

private:
    friend class TNativeXml;
    explicit TXmlNode(pugi::xml_node_struct* node) : FNode(node) {}
    pugi::xml_node_struct* FNode = nullptr;
};

class TNativeXml {
public:
    TNativeXml();
    ~TNativeXml();
    TNativeXml(const TNativeXml&) = delete;
    TNativeXml& operator=(const TNativeXml&) = delete;

    // Parses the bytes; on failure the document stays as it was. Comments, instructions and
    // the declaration are kept for saving.
    TXmlParseResult LoadFromBytes(std::string_view bytes);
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

    const std::string& LineBreak() const { return FLineBreak; }
    void SetLineBreak(std::string lineBreak) { FLineBreak = std::move(lineBreak); }
    const std::string& IndentString() const { return FIndent; }
    void SetIndentString(std::string indent) { FIndent = std::move(indent); }

private:
    struct TState;
    std::unique_ptr<TState> FState;
    bool FUtf8 = false;
    bool FBom = false;
    std::string FLineBreak = "\r\n";
    std::string FIndent = "  ";
};
