/*
 * Keeps one certificate chooser and one alert box for the whole process behind a shared mutex.
 * Callers copy the handler under the lock and run it after release, so a handler may open another
 * dialog or register a replacement without deadlock.
 */
#include "dialogs.h"

#include <cstdio>
#include <mutex>

namespace dialogs {
namespace {
std::mutex lock;
CertChooser chooser;
AlertBox alertBox;
}  // namespace

void SetCertChooser(CertChooser c) { std::lock_guard g(lock); chooser = std::move(c); }
void SetAlertBox(AlertBox b) { std::lock_guard g(lock); alertBox = std::move(b); }

int ChooseCertificate(const std::string& title, const std::string& text,
                      const std::vector<std::shared_ptr<certstore::CertContext>>& certs) {
  CertChooser c;
  { std::lock_guard g(lock); c = chooser; }
  return c ? c(title, text, certs) : -1;
}

int ShowAlert(const std::string& text, const std::string& caption) {
  AlertBox b;
  { std::lock_guard g(lock); b = alertBox; }
  if (b) return b(text, caption);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return 1;
}

}  // namespace dialogs
