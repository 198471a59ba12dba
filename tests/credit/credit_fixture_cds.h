// The CDS window tests: the simulator in process for one scenario user with the initial data the
// login writes (the agreement repo windows' fixture), and the pieces the CDS tests share.
#pragma once

#include <QApplication>
#include <QCoreApplication>

#include "credit_fixture.h"
#include "ContractManageForm.h"
#include "CreditShapes.h"
#include "commands.h"
#include "exchange_reply.h"
#include "tables.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"

// Fills quser's own side of a CDS confirmation (南山银行, B102000001 at 12001) so that every
// check passes.
inline void FillOwnCdsSide(TCDSContractPages* p) {
  p->ACCOUNTID->SetText("B102000001");
  p->FIRMID->SetText("12001");
  p->edtAccount->SetText("南山银行自营");
  p->bBANKNAME->SetText("南山银行");
  p->bBANKACCOUNT->SetText("6222000033334444");
  p->bBANK->SetText("南山银行总行");
  p->edtLarge->SetText("102290000022");
  p->edtSelf->SetText("南山银行");
  p->edtPhone->SetText("010-1");
  p->edtFax->SetText("010-2");
  p->edtRecipients->SetText("王五");
  p->edtAddress->SetText("北京市\r\n西城区");
}

template <class Base>
class CdsTestOn : public CreditTestOn<Base> {
 protected:
  // The rows of a grid's column col, top to bottom.
  static std::vector<AnsiString> Column(TXMLGrid* g, int col) {
    std::vector<AnsiString> out;
    if (g->IsEmpty()) return out;
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r) out.push_back(g->GetCell(col, r));
    return out;
  }
  using CreditTestOn<Base>::Press;
  // Presses the window's button of that name with the mouse.
  static void Press(QWidget* window, const char* name) {
    auto* b = window->findChild<TbsSkinButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Clicks the manager's own declaration of that number; false when it lists none.
  static bool ClickDeclaration(TContractManageForm& w, const AnsiString& sbNo) {
    return gridinput::ClickKey(w.Grid2, sbNo);
  }
  // The "~" fields of the last request of a command.
  std::vector<AnsiString> LastFields(const char* cmd) const {
    std::vector<AnsiString> out;
    const auto sent = this->Sent(cmd);
    if (!sent.empty()) SplitFields(sent.back().msg, "~", out);
    return out;
  }
  // The requests whose cmd begins with prefix (a query's number and its arguments).
  std::vector<exsim::Request> SentWith(const std::string& prefix) const {
    return this->sim->RequestsStartingWith(prefix);
  }
  // The attribute of the grid's row row (from FirstDataRow).
  static AnsiString RowAttr(TXMLGrid* g, int row, const AnsiString& name) {
    return GetRootAttribute(g->RowRecord(row), name, "");
  }
  // Selects the contract whose EXEC_NO is execNo in a lifecycle manager; its record.
  // The trader clicks its row.
  static AnsiString SelectContract(TContractManageForm& w, const AnsiString& execNo) {
    for (int r = w.Grid->FirstDataRow; r < w.Grid->RowCount(); ++r)
      if (RowAttr(w.Grid, r, "EXEC_NO") == execNo) {
        gridinput::ClickRow(w.Grid, r);
        EXPECT_EQ(GetRootAttribute(w.SelectedRecord(), "EXEC_NO", ""), execNo);
        return w.SelectedRecord();
      }
    ADD_FAILURE() << "no contract " << execNo;
    return "";
  }
  // When the exchange's contract list (the manager's query, command) answers the count header
  // alone, the manager's 刷新 empties its grid without a message; a double click on the emptied
  // list opens nothing (an empty grid passes no double click on), and its entry button refuses
  // with the message. The exchange answers the list as before afterwards.
  void ExpectNoContractOpensNothing(TContractManageForm& w, const char* command) {
    ScopedReply none(*this->sim, command, exsim::Pad10(0));
    (*this->boxes)->Clear();
    Press(&w, "TeButton1");
    EXPECT_TRUE(w.Grid->IsEmpty());
    EXPECT_TRUE((*this->boxes)->Boxes().empty());
    const auto windows = QApplication::topLevelWidgets().size();
    gridinput::DoubleClickCell(w.Grid, gridinput::FirstShownColumn(w.Grid), w.Grid->FirstDataRow);
    EXPECT_TRUE((*this->boxes)->Boxes().empty());
    Press(&w, "TeThemeButton1");
    EXPECT_EQ(this->LastBox(), "请选择一条未到期合约记录！");
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
  }
  AnsiString Status(const AnsiString& execNo) const {
    const exsim::Table t = this->sim->GetTable("cdsdeclarations");
    for (const auto& row : t.rows)
      if (t.Value(row, "EXEC_NO") == execNo) return t.Value(row, "STATUS");
    return "";
  }
  static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
using CdsTest = CdsTestOn<RepoTest>;
