// HalvornAddressBook: the address book program.
#include "addressbook/app.h"

int main(int argc, char** argv) {
    return ab_RunProgram(argc, argv);
}
