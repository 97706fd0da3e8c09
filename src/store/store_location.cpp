#include "config/config_location.h"
#include "store/local_store.h"

namespace sorvel::store {

std::filesystem::path StoreFilePath() {
  // The same folder rules as Config.ini: beside the program (the portable zip keeps it there),
  // or in the user's settings folder when the program's folder cannot be written.
  return config::ConfigFilePath().parent_path() / kStoreFileName;
}

}  // namespace sorvel::store
