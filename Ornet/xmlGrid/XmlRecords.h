// The functions of the grid's record document: a Root element with Record children, one
// attribute per field. Lookups compare attribute values in code, never by pasting a value into
// a query, so any key text (quotes included) is matched as it stands.
#pragma once

#include <vector>

#include "AnsiString.h"
#include "XmlDom.h"

// "@" + field name, as a step after a record and inside a record predicate.
AnsiString FieldPath(const AnsiString& fieldName);
AnsiString FieldPredicatePath(const AnsiString& fieldName);

// The first record of root whose field at path ("@NAME") equals value; "<Record/>" when none.
AnsiString FindRecordByValue(const XmlNode& root, const AnsiString& path, const AnsiString& value);
// All such records, joined without separator in document order; "<Record/>" when none.
AnsiString FindRecordsByValue(const XmlNode& root, const AnsiString& path, const AnsiString& value);
// The Root element of a new document that holds the one record of xmlSrc.
XmlNode SingleToMulti(const AnsiString& xmlSrc);
// Appends a copy of every Record of newRoot to parent; with a key field a record whose key value
// is already in parent (also one appended earlier in this call) is skipped. markGroups sets the
// marks SHOW_ROW and GROUP_ROW of every new record to "false" first.
void AppendChildren(const XmlNode& parent, const XmlNode& newRoot, const AnsiString& keyField, bool isElement,
                    bool markGroups);
// For every Record of root, removes the first child of parent with the same value at keyPath.
void RemoveChildren(const XmlNode& parent, const XmlNode& root, const AnsiString& keyPath);

// The record filter of the grid (conditions joined by "&" and "|", a condition with "*" dropped)
// as the predicate of a record pattern: "[1 = 1 $and$ @a=1\r\n...]".
AnsiString BuildGridFilter(const AnsiString& filter);
