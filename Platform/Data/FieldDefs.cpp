/*
 * Keeps a table's field definitions in the order they were added and refuses a bad one before it
 * touches the list. The form of Add taking separate values builds a definition and passes it on,
 * so both forms go through the same checks. Names are found by a linear search that ignores letter
 * case.
 */
#include "Platform/Data/FieldDefs.h"

#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"

const TFieldDef& TFieldDefs::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return FItems[static_cast<std::size_t>(index)];
}

const TFieldDef& TFieldDefs::Add(std::string_view name, TFieldType type, int size, int fieldNo)
{
    TFieldDef def;
    def.Name = std::string(name);
    def.DataType = type;
    def.Size = size;
    def.FieldNo = fieldNo;
    return Add(def);
}

const TFieldDef& TFieldDefs::Add(const TFieldDef& def)
{
    if (Trim(def.Name).empty())
        throw EDatabaseError("Field name missing");
    if (IndexOf(def.Name) >= 0)
        throw EDatabaseError("Duplicate field name '" + def.Name + "'");
    if (!IsSupportedFieldType(def.DataType))
        throw EDatabaseError("Field '" + def.Name + "' is of an unsupported type (" +
                             IntToStr(static_cast<int>(def.DataType)) + ")");
    // Only a string needs a size above 0; for the other types 0 passes.
    if (def.Size < 0 || def.Precision < 0 || (def.DataType == ftString && def.Size == 0))
        throw EDatabaseError("Invalid size " + IntToStr(def.Size) + " of field '" + def.Name + "'");
    FItems.push_back(def);
    // Count already includes the new entry here, so a third definition given with FieldNo 0 gets
    // 3.
    if (FItems.back().FieldNo == 0)
        FItems.back().FieldNo = Count();
    return FItems.back();
}

int TFieldDefs::IndexOf(std::string_view name) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (SameText(FItems[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

const TFieldDef& TFieldDefs::Find(std::string_view name) const
{
    int i = IndexOf(name);
    if (i < 0)
        throw EDatabaseError("Field '" + std::string(name) + "' not found");
    return FItems[static_cast<std::size_t>(i)];
}
