/*
 * Keeps one replaceable opener in a function-local static; OpenUrl uses it when set, otherwise the
 * caller's system opener.
 */
#include "app/url_opener.h"

#include <utility>

namespace sorvel::app {
namespace {

UrlOpener& Replacement() {
  static UrlOpener opener;
  return opener;
}

}  // namespace

void SetUrlOpener(UrlOpener opener) {
  Replacement() = std::move(opener);
}

void OpenUrl(std::string_view url, const UrlOpener& systemOpener) {
  if (Replacement()) {
    Replacement()(url);
    return;
  }
  systemOpener(url);
}

}  // namespace sorvel::app
