// Dialogs that libraries without a user interface of their own ask of the program: the program
// registers its handlers at start; with none registered a library gets the answer that cancels.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace certstore { struct CertContext; }

namespace dialogs {

// Shows the certificates and returns the index of the one picked, or -1 when cancelled.
using CertChooser = std::function<int(const std::string& title, const std::string& text,
                                      const std::vector<std::shared_ptr<certstore::CertContext>>& certs)>;
// Shows a warning box (text and caption in GBK) and returns the button pressed (1 for OK).
using AlertBox = std::function<int(const std::string& text, const std::string& caption)>;

void SetCertChooser(CertChooser chooser);
void SetAlertBox(AlertBox box);

// -1 when no chooser is registered.
int ChooseCertificate(const std::string& title, const std::string& text,
                      const std::vector<std::shared_ptr<certstore::CertContext>>& certs);
// Without a registered box the text goes to standard error and the answer is 1.
int ShowAlert(const std::string& text, const std::string& caption);

}  // namespace dialogs
