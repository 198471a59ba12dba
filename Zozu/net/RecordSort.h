// Sorting and filtering of record sets (a document of Record elements, one attribute per
// field). Each call gives a new document with the selected records in order; the grid keeps
// it as its view. The attribute stylesheet of the resource library says where the records go
// and receives the select path and the order-by keys; the selection and ordering it describes
// are carried out here directly on the document.
#pragma once

#include "AnsiString.h"
#include "XmlDom.h"

enum EValueType : unsigned char { vtAlpha, vtNumeric, vtDate, vtMemo, vtCalculate, vtInteger, vtDouble };

struct SSortInfo {
  bool Enabled = false;
  unsigned char Order = 0;  // 0 ascending, 1 descending, any other value no direction
  EValueType ValueType = vtAlpha;
  AnsiString FieldName;
};

// The root element of a new document holding the records (named "Record" at any depth) that
// the filter keeps, in the key's order; a null node when the stylesheet text is empty. A
// filter that is not a valid pattern gives an empty root. Raises AppException for a
// stylesheet that does not parse or has no xsl:for-each with id "1".
XmlNode SortXmlRecords(const XmlNode& data, const AnsiString& filter, SSortInfo key);
// The same ordered by the group keys, in order, and then by the main key; the order is written
// only when the main key is in use.
XmlNode SortXmlRecordsByKeys(const XmlNode& data, const AnsiString& filter, const SSortInfo* groupKeys, int count,
                             SSortInfo key);
// Turns a filter text (conditions joined by "&" and "|", each without its leading "@"; one
// holding "*" stands for any value and is dropped) into the predicate, in place.
void BuildXslFilter(AnsiString& filter);

// The order-by text of one key ("-number(@ORDERNO)", "+@STOCK_NAME") and of several keys
// joined by ";".
AnsiString SortExpression(const SSortInfo& key);
AnsiString SortExpression(const SSortInfo* groupKeys, int count, const SSortInfo& key);
