// The pictures that quillan keeps in its own resource module: the application icon 91 and the
// document icon 92, each 16 x 16 and 32 x 32 in 16 and 256 colours. qnres holds neither.
#pragma once

class res_Module;

// Adds both icon groups to the module, which the program registers as its Program module.
void QN_AddProgramPictures(res_Module& module);
