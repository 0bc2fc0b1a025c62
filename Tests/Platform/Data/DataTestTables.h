#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Data/MemTable.h"

namespace DataTest {

// An open table with the given fields.
inline std::unique_ptr<TMemTable> MakeTable(std::initializer_list<TFieldDef> defs)
{
    auto t = std::make_unique<TMemTable>();
    for (const TFieldDef& d : defs)
        t->FieldDefs().Add(d);
    t->CreateDataSet();
    return t;
}

inline TFieldDef Def(const char* name, TFieldType type, int size = 0)
{
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    return d;
}

// Appends one record, field by field in field order.
inline void AddRow(TMemTable& t, std::initializer_list<TFieldValue> values)
{
    t.Append();
    int i = 0;
    for (const TFieldValue& v : values)
        t.Fields(i++)->SetValue(v);
    t.Post();
}

// The rows of the common fixture: NAME, QTY, CHECK.
inline std::unique_ptr<TMemTable> NamesTable(std::initializer_list<const char*> names)
{
    auto t = MakeTable({Def("NAME", ftString, 20), Def("QTY", ftInteger), Def("CHECK", ftInteger)});
    int qty = 0;
    for (const char* n : names)
        AddRow(*t, {n, ++qty, 0});
    t->First();
    return t;
}

// A field's texts in cursor order, "a,b,c"; the cursor ends at the end.
inline std::string Column(TMemTable& t, const char* field = "NAME")
{
    std::string out;
    for (t.First(); !t.Eof(); t.Next()) {
        if (!out.empty())
            out += ',';
        out += t.FieldByName(field)->AsString();
    }
    return out;
}

inline std::string Current(const TMemTable& t, const char* field = "NAME")
{
    return t.FieldByName(field)->AsString();
}

} // namespace DataTest
