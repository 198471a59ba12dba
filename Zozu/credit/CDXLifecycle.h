// What the CDX lifecycle windows share: the code-table captions of their grids, the inboxes'
// record layouts (the pushed declaration of each process, keyed by REQUESTNO), and the
// reserved-character check of a typed field.
#pragma once

#include <vector>

#include "AnsiString.h"
#include "ListForm.h"

class CDXContractPanel;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class TbaseForm;
class TCustomEdit;

inline const std::vector<CodeCaption> kCdxContractCaptions = {
    {"SETTLE_MODE", "CDX_SETTLEWAY"}, {"INTERESTLEVEL", "CDX_INTEREST"}, {"FRONTWAY", "CDX_FRONTPAY"},
    {"STDRATE", "CDX_STDRATE"},       {"STATUS", "CDX_STATUS"},         {"MARK", "CDX_MARK"},
    {"PAYWAY", "CDX_PAYMODE"},        {"ADJUST", "CDX_ADJUST"},         {"REFERENCELEVEL", "CDX_RANK"},
    {"BPRODUCT_YN", "IS_BASE_STOCK"}, {"SPRODUCT_YN", "IS_BASE_STOCK"}};
inline const std::vector<CodeCaption> kCdxDeclarationCaptions = {{"SETTLE_MODE", "CDX_SETTLEWAY"},
                                                                 {"INTERESTLEVEL", "CDX_INTEREST"},
                                                                 {"FRONTWAY", "CDX_FRONTPAY"},
                                                                 {"STDRATE", "CDX_STDRATE"},
                                                                 {"PAYWAY", "CDX_PAYMODE"}};
inline const std::vector<CodeCaption> kCdxInboxCaptions = {{"PAYWAY", "CDX_PAYMODE"},
                                                           {"SETTLE_MODE", "CDX_SETTLEWAY"},
                                                           {"STDRATE", "CDX_STDRATE"},
                                                           {"INTERESTLEVEL", "CDX_INTEREST"},
                                                           {"ADJUST", "CDX_ADJUST"},
                                                           {"FRONTWAY", "CDX_FRONTPAY"}};

// The inbox grid of a process ('T' early termination 68 columns, 'E' credit event 63, 'C'
// close-out 59), key REQUESTNO.
AnsiString CdxInboxMeta(char process);
// The field names of that layout, in push order.
std::vector<AnsiString> CdxInboxFields(char process);

// False, after the reserved-character message owned by the window and the focus on the
// field, when the typed text holds one of the protocol's reserved characters.
bool CdxTypedTextAllowed(TbaseForm* window, TCustomEdit* field);

// The two pages of the credit-event windows: "基本条款" with the contract panel (taken from the
// window's body) and "信用事件" with the settlement terms, in the body's place of the panel.
QTabWidget* CdxEventPages(QVBoxLayout* body, CDXContractPanel* panel, QWidget* terms);

// The current date taken from the initial data's trading day; without one a later fill fails
// on the date (and leaves its window's commit disabled).
void CdxReadCurrentDate();
