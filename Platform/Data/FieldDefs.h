#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Data/DBTypes.h"

// The definition of one field of a table, before the table is created.
struct TFieldDef {
    std::string Name;
    TFieldType DataType = ftUnknown;
    // A string field's size in GBK bytes: it informs the display width and never cuts a value.
    int Size = 0;
    // Digits of a float or BCD field; not used by the other types.
    int Precision = 0;
    // The field's number as its definer gave it (a grid layout's column index); informative.
    int FieldNo = 0;

    friend bool operator==(const TFieldDef&, const TFieldDef&) = default;
};

// The ordered field definitions of a table. Names are unique without regard to letter case.
class TFieldDefs {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError outside 0 .. Count - 1.
    const TFieldDef& Items(int index) const;
    const TFieldDef& operator[](int index) const { return Items(index); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    // Adds a definition and gives it back. A blank or duplicate name (ignoring case), a type
    // the table cannot hold, a string without a positive size or a negative size raises
    // EDatabaseError and adds nothing. fieldNo 0 means "its position, 1-based". The reference
    // is good until the definitions change again.
    const TFieldDef& Add(std::string_view name, TFieldType type, int size = 0, int fieldNo = 0);
    const TFieldDef& Add(const TFieldDef& def);
    void Clear() { FItems.clear(); }
    // Ignoring letter case; -1 when absent.
    int IndexOf(std::string_view name) const;
    // Raises EDatabaseError "Field 'X' not found" when absent.
    const TFieldDef& Find(std::string_view name) const;

    friend bool operator==(const TFieldDefs&, const TFieldDefs&) = default;

private:
    std::vector<TFieldDef> FItems;
};
