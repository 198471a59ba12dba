#include "CommitFocus.h"

#include "Controls.h"
#include "baseForm.h"

void CommitLeavesField(TbaseForm* form) {
  TbsSkinButton* button = form->btn_commit;
  TNotifyEvent commit = button->OnClick;
  button->OnClick = [button, commit](QObject* sender) {
    // A field that still holds the focus is left the way a click on the button leaves it.
    QWidget* focused = button->window()->focusWidget();
    if (focused != nullptr && focused != button) button->setFocus(Qt::MouseFocusReason);
    if (commit) commit(sender);
  };
}
