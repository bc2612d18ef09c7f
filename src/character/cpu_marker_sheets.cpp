#include "src/character/cpu_marker_sheets.h"

namespace pugil::character {

CpuMarkerSheetSet& CpuMarkerSheets() {
  static CpuMarkerSheetSet sheets;
  return sheets;
}

}  // namespace pugil::character
