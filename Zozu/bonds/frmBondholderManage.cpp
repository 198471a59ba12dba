#include "frmBondholderManage.h"

#include <utility>

#include "BondLists.h"
#include "KitCommon.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmBondholderInput.h"

namespace {

TBondholderManage& Self(TListForm& f) { return static_cast<TBondholderManage&>(f); }

ListSpec ManageSpec(const BondholderVariant& v) {
  ListSpec s;
  s.caption = v.listCaption;
  s.width = 860;
  s.height = 360;
  s.meta = v.meta;
  s.query.request.number = v.query;
  s.query.request.wait = false;  // without the wait window
  s.query.fieldRows = true;
  s.showOnLoad = false;
  s.buttonsOnTop = true;
  s.buttons.push_back({"btnNew", "新增(&N)", "", false, "", [](TListForm& f, const AnsiString&) { Self(f).btnNewClick(nullptr); }});
  if (v.cancel != 0)
    s.buttons.push_back({"btDel", "撤销(&D)", "", true, "请选择一条申报数据！",
                         [](TListForm& f, const AnsiString&) { Self(f).btDelClick(nullptr); }});
  s.buttons.push_back({"btQuery", "刷新&R)", "", false, "", [](TListForm& f, const AnsiString&) { Self(f).btQueryClick(nullptr); }});
  return s;
}

}  // namespace

TBondholderManage::TBondholderManage(const AnsiString& key, QWidget* owner)
    : TListForm(ManageSpec(*FindBondholderVariant(key)), owner), variant_(*FindBondholderVariant(key)) {
  if (variant_.kind == BondholderKind::Conversion)
    Grid->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) {
      if (Trim(field) == "TYPE") value = value == "C" ? "冻结" : "解冻";
    };
  // The columns hold their longest values: the price no longer runs into the account beside it.
  WidenToValues(Grid, {{"DATE", "2024-01-02"}, {"TIME", "09:30:00"}, {"VOLUMN", "999999999"},
                       {"PRICE", "999999.999"}, {"ACCOUNTID", "A101000001"}, {"FIRM", "11001"},
                       {"TRADER", "T10101"}});
  // The member-side list loads itself when it is made; the CP twin waits for a refresh.
  if (!variant_.cp) Refresh();
}

AnsiString TBondholderManage::RequestText() { return GetParticipantIdOfUser(); }

// After every load, a withdrawal's own reload too, the row that stands current is the chosen one.
void TBondholderManage::Loaded() {
  if (variant_.cancel != 0) SelectCurrentRow(*this);
}

AnsiString TBondholderManage::ListCmd() const { return std::to_string(variant_.query) + GetParticipantIdOfUser(); }

void TBondholderManage::btnNewClick(QObject*) {
  OpenOrActivateWindow(variant_.inputKey, [key = variant_.inputKey] { return CreateBondholderInput(key); }, true,
                       false);
}

// Withdraws the selected declaration by its security and number; its row goes, then the list
// is asked again.
void TBondholderManage::btDelClick(QObject*) {
  const AnsiString msg = GetRootAttribute(SelectedRecord(), "BOND_ID", "") + "~" +
                         GetRootAttribute(SelectedRecord(), "ORDERNO", "");
  if (!WithdrawSelected(*this, variant_.cancel, msg)) return;
  RefreshData();
}

void TBondholderManage::ShowReply(const AnsiString& reply, bool allowDuplicates) {
  Grid->Clear();
  if (!reply.empty()) Grid->AppendFieldRecords(reply, allowDuplicates);
}

QWidget* CreateBondholderList(const AnsiString& key) {
  const BondholderVariant* v = FindBondholderVariant(key);
  if (v == nullptr || v->listKey != key) return nullptr;
  switch (v->kind) {
    case BondholderKind::PutBack:
      return v->cp ? static_cast<QWidget*>(new THSStockManageCP()) : new THSStockManage();
    case BondholderKind::PutBackCancel:
      return v->cp ? static_cast<QWidget*>(new THSCancelStockManageCP()) : new THSCancelStockManage();
    case BondholderKind::Conversion:
      return v->cp ? static_cast<QWidget*>(new TBondToStockManageCP()) : new TBondToStockManage();
    case BondholderKind::Exchange:
      return v->cp ? static_cast<QWidget*>(new TExchangeStockManageCP()) : new TExchangeStockManage();
  }
  return nullptr;
}

TBondholderManage* OpenBondholderList(const BondholderVariant& v) {
  return qobject_cast<TBondholderManage*>(
      OpenOrActivateWindow(v.listKey, [key = v.listKey] { return CreateBondholderList(key); }, true, false));
}
