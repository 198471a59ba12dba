// The fields of a research report that its upload and modify windows share.
#pragma once

#include <QGridLayout>

#include "AnsiString.h"
#include "Controls.h"
#include "FormBases.h"

// Title, author, document date, three keywords and the text, placed two to a row into fields
// from cell on, each label ended by colon.
template <class Form>
void PlaceReportFields(Form& f, QGridLayout* fields, int& cell, const AnsiString& colon) {
  auto edit = [&](const char* name, const char* label, int bytes) {
    auto* e = new TbsSkinEdit(f.ImagePanel1, name);
    e->SetMaxLength(bytes);
    TKitForm::PlaceField(fields, 2, cell, label + colon, e);
    return e;
  };
  f.file_Title = edit("file_Title", "标题", 98);
  f.edt_Author = edit("edt_Author", "作者", 28);
  f.dt_Documentdate = new TbsSkinDateEdit(f.ImagePanel1, "dt_Documentdate");
  f.dt_Documentdate->setCalendarPopup(true);
  TKitForm::PlaceField(fields, 2, cell, "文档日期" + colon, f.dt_Documentdate);
  f.edt_Keyword1 = edit("edt_Keyword1", "关键字1", 38);
  f.edt_Keyword2 = edit("edt_Keyword2", "关键字2", 38);
  f.edt_Keyword3 = edit("edt_Keyword3", "关键字3", 38);
  f.file_Content = new TbsSkinMemo(f.ImagePanel1, "file_Content");
  f.file_Content->SetMaxLength(798);
  TKitForm::PlaceField(fields, 2, cell, "正文" + colon, f.file_Content, true);
}
