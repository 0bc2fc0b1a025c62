#pragma once
#include <string>
#include <vector>

class TDataSet;

// Every row of the data set, each as its fields' texts in field order; none when it is closed.
// The cursor is left on the first record.
std::vector<std::vector<std::string>> RowsOf(TDataSet& data);

std::vector<std::string> FieldNames(const TDataSet& data);
