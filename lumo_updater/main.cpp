// The update helper's entry: `lumo-updater --job <job file>`.
#include <string>
#include <vector>

#include "lumo_updater/update_helper.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return lumo::updater::RunUpdateHelper(arguments);
}
