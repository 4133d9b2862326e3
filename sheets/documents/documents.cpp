#include "sheets/documents/documents.h"

namespace xol::documents {

void clicks(Event&) {}

}  // namespace xol::documents
