// The quillan program.
#include "app/app/product.h"

#include "resources/resourcedll.h"

namespace {

// Links qnres, whose module joins the resource chain when it is loaded.
QN_ResourceDLL s_resources;

} // namespace

wxIMPLEMENT_APP(QN_Application);
