/*
 * Shows a bond list text as grid rows that can't be edited: LoadBonds splits the text into lines,
 * turns them into records and swaps them in, while the constructor disables the panel around the
 * grid.
 */
#include "Frmppxx.h"

#include <QVBoxLayout>

#include "Controls.h"
#include "SFShapes.h"
#include "TextFields.h"
#include "XmlGrid.h"

using namespace Qt::StringLiterals;

namespace {
const char kMeta[] =
    "<Meta><STOCK_CODE Align=\"center\" Width=\"90\">质押券代码</STOCK_CODE>"
    "<STOCK_FIRST_SUM Align=\"center\" Width=\"90\">质押券简称</STOCK_FIRST_SUM>"
    "<STOCK_NUM Align=\"right\" Width=\"100\">质押数量(手)</STOCK_NUM>"
    "<INTEREST Type=\"number\" Align=\"right\" Width=\"100\">全价估值（元）</INTEREST>"
    "<D_SUM Type=\"number\" Align=\"right\" Width=\"100\">担保价值(元)</D_SUM>"
    "<NO PK=\"NO\" Visible=\"false\" Type=\"number\">编号</NO></Meta>";
int BondRowCounter = 0;  // for the life of the program: the keys never repeat
}  // namespace

TSFPPForm::TSFPPForm(QWidget* owner) : TKitForm(owner, "质押券信息", 513, 241) {
  btn_commit->hide();
  btn_close->hide();
  XMLGrid1 = SFGrid(ImagePanel1, "XMLGrid1", kMeta);
  Body->addWidget(XMLGrid1, 1);
  // Nothing in the view takes input.
  ImagePanel1->setEnabled(false);
  // A disabled panel can't hold the focus, so this edit takes it; it belongs to the form, since Qt
  // disables the children of a disabled parent, and its position keeps it out of sight.
  bsSkinEdit1 = new TbsSkinEdit(this, "bsSkinEdit1");
  bsSkinEdit1->setGeometry(-200, -200, 10, 10);
}

void TSFPPForm::LoadBonds(const AnsiString& bondList) {
  AnsiString records;
  for (const AnsiString& line : SFCollateralLines(Trim(bondList), BondRowCounter))
    records += XMLGrid1->FieldsToRecord(line);
  XMLGrid1->Clear();
  XMLGrid1->AppendRecords("<Root>" + records + "</Root>", false);
}

void TSFPPForm::FormShow(QObject*) { bsSkinEdit1->setFocus(); }
