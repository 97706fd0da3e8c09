// A build without SQLite keeps no history and no translation cache: the program runs as if
// [Options] History=0 were set.

#include "store/local_store.h"

namespace sorvel::store {

bool LocalStore::Available() {
  return false;
}

std::unique_ptr<LocalStore> LocalStore::Open(const std::filesystem::path& /*file*/,
                                             StoreOptions /*options*/, OpenReport* /*report*/) {
  return nullptr;
}

}  // namespace sorvel::store
