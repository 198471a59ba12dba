// The conditions of a query window as data: each descriptor names its control (the protocol
// field), its label, how it is filled and reset, what it checks and what it sends. A condition
// box lays them out in a group box under their names, so that GroupBoxToRecord and
// ClearGroupBox work on it as on any condition group box.
#pragma once

#include <QDate>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "AnsiString.h"
#include "Controls.h"

class QueryTable;

inline const AnsiString kAllSecurities = "全部证券";
inline const AnsiString kAllParticipants = "全部债券交易参与人";
inline const AnsiString kAnonymous = "匿名";
// The text an empty condition box shows.
inline const AnsiString kQueryPrompt = "请输入查询条件";

struct QueryCondition {
  enum Kind {
    Text,              // an edit; sends its text
    CodeCombo,         // captions of a code table; sends the caption's code
    DateFrom,          // a date; sends yyyymmdd; checks that it is not after its DateTo
    DateTo,            // a date; sends yyyymmdd
    SecurityCategory,  // captions of a code table; choosing one refills the security codes
    SecurityCode,      // "全部证券" and the codes of the chosen category; sends the code or empty
    ParticipantType,   // captions of a code table and "匿名"; sends the code or "K"
    Participant,       // "全部债券交易参与人" and "[ID]name" items; sends the item's ID or empty
    Trader,            // an edit of letters and digits
    ListCombo,         // a fixed list of the items its function gives, nothing chosen after a
                       // reset; sends the trimmed text, or with a table the chosen caption's
                       // code (empty when the table has no such caption)
  };
  Kind kind = Text;
  AnsiString name;       // the control's name and the field it carries
  AnsiString label;      // the caption of its label
  AnsiString table;      // the code table of the combo kinds
  int maxLength = 0;     // edits: the most bytes; 0 no limit
  // SecurityCode: product codes (field 3 of the security list) never offered.
  std::vector<AnsiString> leftOutProducts;
  // SecurityCode: the warrant list instead of the category rule (WarrantCodesOf).
  bool warrantList = false;
  // SecurityCode: where not empty, only these products are offered, whatever category is chosen.
  std::vector<AnsiString> onlyProducts;
  AnsiString labelName;  // the label's control name where the window names it
  // ParticipantType: the reset appends "匿名" to the table's captions.
  bool anonymous = true;
  // SecurityCode: the candidates are the second security list followed by the first.
  bool withSecondList = false;
  // SecurityCode: every category's securities whatever category is chosen, in the list's order
  // (not sorted, not made unique).
  bool anyCategory = false, listOrder = false;
  // The refusal's message where it differs from the kind's (the date order).
  AnsiString message;
  // ListCombo: the items, read at every reset; sorted when asked.
  std::function<std::vector<AnsiString>()> items;
  bool sorted = false;
};

QueryCondition TextCondition(AnsiString name, AnsiString label, int maxLength = 0);
QueryCondition CodeComboCondition(AnsiString name, AnsiString label, AnsiString table);
QueryCondition DateFromCondition(AnsiString name = "DATE_START", AnsiString label = "起始日期：");
QueryCondition DateToCondition(AnsiString name = "DATE_END", AnsiString label = "结束日期：");
QueryCondition SecurityCategoryCondition(AnsiString name = "BOND_TYPE", AnsiString label = "证券类别：",
                                         AnsiString table = "REPORT_BOND_TYPE");
QueryCondition SecurityCodeCondition(std::vector<AnsiString> leftOutProducts, AnsiString name = "BOND_ID",
                                     AnsiString label = "证券代码：");
// The security codes of the warrant query windows: "全部证券" and the warrant list.
QueryCondition WarrantCodeCondition(AnsiString name = "BOND_ID", AnsiString label = "证券代码：");
QueryCondition ParticipantTypeCondition(AnsiString name = "TYPE_COMPANY", AnsiString label = "债券交易参与人类型：",
                                        AnsiString table = "TYPE_COMPANY");
QueryCondition ParticipantCondition(AnsiString name = "NAME_COMPANY", AnsiString label = "债券交易参与人代码：");
QueryCondition ListComboCondition(AnsiString name, AnsiString label, std::function<std::vector<AnsiString>()> items,
                                  AnsiString table = {}, bool sorted = false);
QueryCondition TraderCondition(AnsiString name = "TRADER", AnsiString label = "交易员代码：", int maxLength = 6);

inline const AnsiString kBadTrader = "交易员代码不合法，请重新输入";
inline const AnsiString kBadDateOrder = "结束日期不能早于起始日期";

// The security codes of a security list ("^" records, "~" fields: 1 the code, 3 the product,
// 4 the category's code in table) for a category caption: every record for the caption of code
// "0", else the records whose category code has that caption; without the left-out products;
// sorted ascending unless the list's order is asked for.
// The warrant list of the security list: agreement repo (product "05") never, warrants
// ("04") always, another security when its category has no caption in REPORT_BOND_TYPE; the
// codes sorted.
std::vector<AnsiString> WarrantCodesOf(const AnsiString& securityList);
std::vector<AnsiString> SecurityCodesOf(const AnsiString& securityList, const AnsiString& category,
                                        const std::vector<AnsiString>& leftOutProducts,
                                        const AnsiString& table = "REPORT_BOND_TYPE", bool sorted = true);

// The security codes of a security list whose product (field 3, trimmed) is one of products,
// sorted ascending.
std::vector<AnsiString> SecurityCodesOfProducts(const AnsiString& securityList, const std::vector<AnsiString>& products);

// The condition controls of a query window in a group box, two label-and-control pairs a row
// over four columns.
class TConditionBox {
 public:
  TConditionBox(QWidget* parent, const AnsiString& groupName, std::vector<QueryCondition> conditions,
                const QueryTable* participants);

  TbsSkinGroupBox* GroupBox() const { return group_; }
  const std::vector<QueryCondition>& Conditions() const { return conditions_; }
  const QueryCondition* Find(const AnsiString& name) const;
  QWidget* Control(const AnsiString& name) const;
  TbsSkinComboBox* Combo(const AnsiString& name) const;
  TbsSkinEdit* Edit(const AnsiString& name) const;
  TbsSkinDateEdit* Date(const AnsiString& name) const;
  TLabel* Label(const AnsiString& name) const;

  // Edits emptied, code combos refilled on their first item (their change handlers run),
  // the participant type followed by "匿名", dates on the given day.
  void Reset(const QDate& day);
  // Refills the security codes for the chosen category, on "全部证券".
  void FillSecurityCodes();
  // Rebuilds the participants for the chosen type, on "全部债券交易参与人".
  void FillParticipants();
  // Gives the combo to the items of the combo from, each with its item data, on the first item.
  void CopyChoices(const AnsiString& from, const AnsiString& to);
  // Hides the participant type and participant with their labels.
  void HideParticipantChoice();
  // Disables and hides one condition with its label; it still sends its value.
  void HideCondition(const AnsiString& name);
  // The shown conditions close up four to a row, in their order, where the window hid some.
  void CloseUp();
  // The counterparty and the two sides' participant lists. Outside the roles M, S and J the user
  // chooses only the counterparty, whom the request carries for either side; in them the user
  // chooses each side and the counterparty list is hidden. After every reset the two lists after
  // the first of the three offer its items, each with its participant ID.
  void UseSideLists(const AnsiString& counterparty = "NAME_COMPANY", const AnsiString& buyer = "bsZHGSupp",
                    const AnsiString& seller = "bsYHGSupp");

  // The check of one condition: false, after its message, when it refuses without raising
  // (the date order); raises AppException for the others.
  bool Check(const AnsiString& name, QWidget* owner) const;
  // The value the request carries for a condition, not yet trimmed.
  AnsiString RequestValue(const AnsiString& name) const;

 private:
  struct Entry {
    QueryCondition condition;
    TLabel* label;
    QWidget* control;
  };
  const Entry* EntryOf(const AnsiString& name) const;
  const Entry* FirstOf(QueryCondition::Kind kind) const;
  TbsSkinGroupBox* group_;
  std::vector<QueryCondition> conditions_;
  std::vector<Entry> entries_;
  const QueryTable* participants_;
  struct SideLists {
    AnsiString counterparty, buyer, seller;
    bool counterpartyOnly = false;
  };
  std::optional<SideLists> sides_;
  void CopySideChoices();
};
