// The whole program's subsystems registered with the add-in registry while it lives, for tests
// that work on real projects; the registry is emptied again after.
#pragma once

#include "core/aim/addin.h"
#include "document/doc/registration.h"
#include "effects/eff/registration.h"
#include "interchange/flt/filterbroker.h"
#include "repository/rep/register.h"
#include "text/pub/textengine.h"
#include "view/vcw/registration.h"

namespace testdata {

struct ProgramRegistration {
    ProgramRegistration() {
        aim_addin::Instance().Reset();
        doc_RegisterDocumentModel();
        flt_RegisterInterchange();
        pub_RegisterTextEngine();
        eff_RegisterEffects();
        vcw_RegisterView();
        rep_RegisterRepository();
    }
    ~ProgramRegistration() {
        pub_UnregisterTextEngine();
        rep_UnregisterRepository();
        aim_addin::Instance().Reset();
    }
    ProgramRegistration(const ProgramRegistration&) = delete;
    ProgramRegistration& operator=(const ProgramRegistration&) = delete;
};

} // namespace testdata
