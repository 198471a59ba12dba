// The CDX window tests: the simulator in process for one scenario user (the agreement repo
// fixture's initial data), the CDX windows opened by their keys, the declaration entry filled
// with terms that pass every check.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <type_traits>

#include "grid_input.h"
#include "credit_fixture.h"
#include "CDXTerms.h"
#include "Frmcdxtradeinput.h"
#include "Frmcdxtrademanage.h"
#include "OpenWindow.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"

template <class Base>
class CdxTestOn : public CreditTestOn<Base> {
 protected:
  void TearDown() override {
    for (const char* key : {"CDXZDDS", "CDX合约协商成交申报", "TCDXTradeView", "CDXTradeDeclearConfirm", "CDXYXSB",
                            "CDXYXSBINPUT", "CDXCONTRACTQUERY", "CDXCORECOMPANYQUERY", "CDXYXSBQUERY",
                            "CDXOPPOQUERY", "CDXTODAYDEALQUERY", "CDXNOTSETTLEQUERY", "CDXDEALQUERY", "CDXConfirmation"})
      if (QWidget* w = WindowManager ? WindowManager->GetWindow(key) : nullptr) delete w;
    CreditTestOn<Base>::TearDown();
  }
  // Runs the deletions of the windows that closed.
  static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // The window of a function code: on the terminal chosen in its menu, else made under its key.
  template <class W>
  W* Open(const AnsiString& key) {
    if constexpr (std::is_base_of_v<TerminalTest, Base>)
      return this->template OpenFromMenu<W>(key.c_str());
    else
      return qobject_cast<W*>(OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new W()); }, true, false));
  }
  TCDXTradeForm* Entry() { return Open<TCDXTradeForm>(TCDXTradeForm::Key); }
  // Terms that pass every check, in the fee and settlement layout of the captions.
  static void FillValid(TCDXTradeForm& w, const AnsiString& payMode = kCDXPayModeCombined,
                        const AnsiString& settle = "现金结算") {
    TCDXTerms& t = *w.Terms;
    t.edtPayMode->SetText(payMode);
    t.StdSettleMode->SetText(settle);
    t.edtSelf->SetText("东方证券交易商");
    t.edtPhone->SetText("021-50000001");
    t.edtFax->SetText("021-50000002");
    t.edtRecipients->SetText("张三");
    t.edtAddress->SetText("上海市浦东新区");
    t.ACCOUNTID->SetText("A101000001");
    t.FIRMID->SetText("11001");
    t.edtAccount->SetText("东方证券自营");
    t.bBANKNAME->SetText("东方证券");
    t.bBANKACCOUNT->SetText("6222020000001");
    t.bBANK->SetText("东方银行");
    t.edtLarge->SetText("102290000011");
    t.TRADERID->SetText("T10201");
    t.edtEndDate->SetDate(t.StartDate->Date().addYears(3));
    t.edtDateLimit->SetText("3");
    t.edtCapital->SetText("5000");
    t.edtRate->SetText("100");
    t.referenceEntity->SetText("民营企业信用指数");
    t.versionSEdit->SetText("3");
    t.versionVEdit->SetText("1");
    t.kindBox1->SetChecked(true);
    t.edtBackAmount->SetText("1000");
    t.edtSettleAmount->SetText("2000");
    t.edtFrontRate->SetText("24");
    t.edtFrontFee->SetText("12000");
    t.edtProtectFee->SetText("50000");
    t.edtCede->SetText("10");
    t.edtBackRate->SetText("25");
    t.edtPenalty->SetText("");
    t.edtLimit->SetText("");
    t.GroupBox3->findChildren<TbsSkinCheckRadioBox*>()[2]->SetChecked(true);
    t.GroupBox4->findChildren<TbsSkinCheckRadioBox*>()[0]->SetChecked(true);
  }
  // The record of the grid row whose key column holds key; empty when none.
  static AnsiString RowOf(TXMLGrid* grid, const AnsiString& field, const AnsiString& key) {
    if (grid->IsEmpty()) return "";
    for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r) {
      const AnsiString record = grid->RowRecord(r);
      if (GetRootAttribute(record, field, "") == key) return record;
    }
    return "";
  }
  static std::vector<AnsiString> Keys(TXMLGrid* grid, const AnsiString& field) {
    std::vector<AnsiString> out;
    if (grid->IsEmpty()) return out;
    for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r) {
      out.push_back(GetRootAttribute(grid->RowRecord(r), field, ""));
    }
    return out;
  }
  // Selects the row of the key as a click would.
  static void Pick(TXMLGrid* grid, const AnsiString& field, const AnsiString& key) {
    const int row = gridinput::RowOfField(grid, field, key);
    ASSERT_GE(row, 0) << key;
    gridinput::ClickRow(grid, row);
  }
};
using CdxTest = CdxTestOn<RepoTest>;
