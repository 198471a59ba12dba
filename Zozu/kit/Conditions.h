// Query conditions gathered in a group box: the condition record of its edits and combo boxes,
// the grid filter of a record, combo boxes filled from the code tables.
#pragma once

#include <map>
#include <vector>

#include "AnsiString.h"

class TbsSkinGroupBox;
class TbsSkinComboBox;
class TbsSkinCustomComboBox;
class TXMLGrid;

inline const AnsiString kIllegalCondition = "存在非法字符~，请重新输入";

// Texts a condition control shows when it holds no condition.
bool IsPlaceholderText(const AnsiString& text);

// One attribute per direct edit, rich edit and combo box of the group box, in child order.
// Edits get their double quote and angle brackets replaced (written back into the edit); an
// edit, or an editable combo box, holding "~" or "^" raises Exception(kIllegalCondition).
AnsiString GroupBoxToRecord(TbsSkinGroupBox* groupBox);
void ClearGroupBox(TbsSkinGroupBox* groupBox);
// The filter text of the fields with a value in record, set as the grid's filter.
AnsiString GridFilterText(const AnsiString& record, const std::vector<AnsiString>& fields);
void SetGridFilter(TXMLGrid* grid, const AnsiString& record, const std::vector<AnsiString>& fields);
// Lists the captions of the dictionary; the caption-to-code map.
std::map<AnsiString, AnsiString> FillComboFromDictionary(TbsSkinCustomComboBox* box, const AnsiString& dictionary);
void RememberComboText(TbsSkinComboBox* box);
bool ComboContains(TbsSkinCustomComboBox* box, const AnsiString& text);
bool ContainsText(const std::vector<AnsiString>& list, const AnsiString& text);
