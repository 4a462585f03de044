// A program that makes only a command controller: it links with the document model and the
// libraries the model declares, no library above them.
#include "document/doc/commandcontroller.h"

int main() {
    doc_CommandController controller;
    // Without a view attached, the entry points refuse.
    return controller.ViewAllLayers(true) ? 1 : 0;
}
