// The code tables of the system and the binding between a window's controls and one XML record.
//
// Code tables: a document whose element children `Record` (FieldName, TableID) hold `Item`
// entries (Code, Caption, Default="true"), in display order. Lookups compare texts exactly.
//
// Form record: one <Record .../> whose attributes are the bound controls of a container, named
// after the controls, in the container's child order (creation order); JoinAttrValues turns it
// into the "~"-joined field list of a request. Dates go out as yyyy-MM-dd and come back from
// yyyymmdd values.
//
// One process-wide instance (BaseData()), loaded once after login. Main thread only.
#pragma once

#include <QDate>
#include <QWidget>

#include <string>
#include <unordered_map>
#include <vector>

#include "AnsiString.h"
#include "Controls.h"
#include "XmlDom.h"

class CBaseData {
 public:
  // Parses the code tables and keeps their document element; a text that does not parse (or
  // is empty) raises AppException "基础数据装载错误!" and keeps the former tables.
  void Load(const AnsiString& xml);
  // The tables' document element, or a null node before loading.
  XmlNode GetRoot() const { return root_; }
  // The first table whose FieldName is field; null when none.
  XmlNode FindFieldRecord(const AnsiString& field) const;

  // Fills the box (Items and Codes) from table field and returns the index of its last default
  // entry (0 when none); the selection is left to the caller. Without that table: 0, the box
  // untouched.
  int InitCtrl(TbsSkinCustomComboBox* box, const AnsiString& field);
  int InitCtrlByName(TbsSkinCustomComboBox* box);

  // The caption of code; of the table's first default entry when the code is not in it; dflt
  // when the table is missing or neither entry exists.
  AnsiString GetCaption(const AnsiString& field, const AnsiString& code, const AnsiString& dflt) const;
  // The code of the first entry showing caption; dflt when there is none (every failure
  // absorbed).
  AnsiString GetCodeOfCaption(const AnsiString& field, const AnsiString& caption, const AnsiString& dflt) const;
  // The code of the box's selected entry; raises the list's index error with no selection.
  AnsiString GetCtrlCode(const TbsSkinCustomComboBox* box) const;
  AnsiString GetCode(const TbsSkinCustomComboBox* box, const AnsiString& field) const;

  // The form record of parent's direct child controls of the bound kinds (TbsSkinEdit,
  // TbsSkinComboBox, TbsSkinStdComboBox, TbsSkinDateEdit).
  AnsiString FormToXml(const QWidget* parent) const;
  // The form record of the listed controls, in list order.
  AnsiString CtrlsToXml(const std::vector<QWidget*>* controls) const;
  // Fills parent's direct child controls (TbsSkinEdit, TbsSkinComboBox, TLabel, TComboBox,
  // TbsSkinDateEdit) from the attributes of a form record.
  void XmlToForm(const AnsiString& xml, QWidget* parent) const;
  void XmlToCtrls(const AnsiString& xml, const std::vector<QWidget*>* controls) const;

  // The quoted values of a record text joined by "~", taken as they stand (entities included).
  static AnsiString JoinAttrValues(const AnsiString& xml);

 private:
  // The captions of one table by code, and the caption of its first default entry.
  struct Captions {
    std::unordered_map<std::string, AnsiString> byCode;
    AnsiString byDefault;
    bool hasDefault = false;
  };
  XmlNode root_;
  std::unordered_map<std::string, Captions> captions_;  // by FieldName, the first table of each
};

// The process-wide instance, from program start to program end.
CBaseData& BaseData();

// The index of the first entry with code; GetDefaultVal when none matches.
int GetIdxOfCode(const TCodeStrings* codes, const AnsiString& code);
// The index of the first default entry, or -1.
int GetDefaultVal(const TCodeStrings* codes);
// One control's value in a form record.
AnsiString FromCtrlToNode(const QWidget* control);
// A node's own value; empty for an element.
AnsiString GetNodeText(const XmlNode& node);
// A yyyymmdd text as a date; raises AppException "'text' is not a valid date" when the text
// does not give one.
QDate StrToDateYmd(const AnsiString& text);
// A date in the short date format, yyyy-MM-dd.
AnsiString DateToStr(const QDate& date);
