#include "Frmsfpatchmanageadd.h"

#include "CodeBox.h"

#include "Numbers.h"
#include "Controls.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "Frmpatchmanage.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "Validators.h"

namespace {

EntrySpec PatchSpec() {
  EntrySpec s;
  s.caption = "三方回购补券申报新增";
  s.width = 750;
  s.height = 560;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1193;
  s.success = "补券申报成功！";
  s.openerKey = TPatchManage::Key;
  return s;
}

const char kRange[] = "质押数量必须是在0-10亿之间！";

}  // namespace

TSFPatchManageAdd::TSFPatchManageAdd(QWidget* owner)
    : TSFCollateralEntry(PatchSpec(), {"05", "10", "11", "12", "23"}, owner) {
  differ = Shown(new TbsSkinCurrencyEdit(ImagePanel1, "differ"));
  LayOut({}, {{"担保值差额(元)", differ}});
  BONDID->OnChange = [this](QObject*) {
    if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
    const AnsiString code = ShowBond(BONDID, edtNBondName, edtBasket, NCONVERT, NFULLVALUE);
    if (Trim(ListedSecurityField(code, 21)) == "0") NFULLVALUE->SetText("0.00");
    UpdateGuaranteeValue();
  };
  NewQTY->OnExit = [this](QObject*) {
    UpdateGuaranteeValue();
    if (BONDID->ItemIndex() < 0) ShowInfoOwned(this, "质押券代码为空！");
  };
  Prepare();
  NVALUE->SetText("0.00");
}

void TSFPatchManageAdd::FormShow(QObject* Sender) {
  TSFCollateralEntry::FormShow(Sender);
  NVALUE->SetText("0.00");
}

void TSFPatchManageAdd::UpdateGuaranteeValue() {
  const AnsiString v = Trim(NFULLVALUE->Text()), q = Trim(NewQTY->Text());
  try {
    NVALUE->SetText(v.empty() || q.empty() ? AnsiString("0.00")
                                           : GuaranteeValue(NCONVERT->Text(), v, q, 1, "质押券数量", kRange));
  } catch (const std::exception& e) {
    NVALUE->SetText("0.00");
    ShowException(e);
  }
  UpdateNewTotal();
}

void TSFPatchManageAdd::UpdateNewTotal() {
  try {
    NALLVALUE->SetText(FormatFloat("0.00", Amount(OALLVALUE) + Amount(NVALUE)));
  } catch (const std::exception& e) {
    NALLVALUE->SetText("0.00");
    ShowException(e);
  }
  UpdateDifference();
}

void TSFPatchManageAdd::UpdateDifference() {
  try {
    const long double total = Amount(NALLVALUE), amount = Amount(edtODealAmount);
    if (total == 0 || amount == 0) {
      differ->SetText("0.00");
      return;
    }
    const long double difference = total - amount;
    if (difference < 0) CurrentMessageService().Show(this, "担保价值不足", "提示！", MessageKind::OkCancel);
    differ->SetText(FormatFloat("0.00", difference));
  } catch (const std::exception& e) {
    differ->SetText("0.00");
    ShowException(e);
  }
}

void TSFPatchManageAdd::Check() {
  const AnsiString q = Trim(NewQTY->Text());
  CheckInput(BONDID->ItemIndex() >= 0, "请输入新质押券代码！");
  CheckNotEmpty(Trim(edtBasket->Text()), "质押券无所属篮子");
  CheckNotEmpty(q, "请输入新质押数量");
  CheckTraderCode(edtOppTrader->Text(), {"请输入对手方交易员代码", "对手方交易员代码必须为6位",
                                         "对手方交易员代码第一位必须为大写字母", "对手方交易员代码后5位必须是数字"});
  CheckNotEmpty(Trim(edtFirmID->Text()), "交易单元不能为空！");
  CheckInput(IsBondItem(BONDID->Text()), "质押券代码输入错误,请重新选择！");
  CheckInteger(q, "质押数量" + q + "不是正确的数值！");
  const long long n = StrToInt(q);
  CheckInput(n >= 1 && n <= 999999999, kRange);
}

AnsiString TSFPatchManageAdd::Message() {
  const AnsiString code = ItemCode(BONDID->Text());
  if (!InSelectedBasket(code)) throw AppException("质押券不在已选篮子中！");
  std::vector<AnsiString> f = CommonMessage(code);
  f.push_back("");
  f.push_back("");
  return JoinFields(f);
}
