/*
 * Turns a data set into plain strings, its rows or its field names, so that tests can compare
 * whole tables at once.
 */
#include "Tests/Support/DataSetRows.h"

#include "Platform/Data/DataSet.h"

std::vector<std::vector<std::string>> RowsOf(TDataSet& data)
{
    std::vector<std::vector<std::string>> rows;
    if (!data.Active())
        return rows;
    // Reading moves the data set's own cursor, so the caller's position is lost.
    data.First();
    while (!data.Eof()) {
        std::vector<std::string> row;
        for (int i = 0; i < data.FieldCount(); ++i)
            row.push_back(data.Fields(i)->AsString());
        rows.push_back(row);
        data.Next();
    }
    data.First();
    return rows;
}

std::vector<std::string> FieldNames(const TDataSet& data)
{
    std::vector<std::string> names;
    for (int i = 0; i < data.FieldCount(); ++i)
        names.push_back(data.Fields(i)->FieldName());
    return names;
}
