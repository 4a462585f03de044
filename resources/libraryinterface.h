// The menus, accelerator tables, toolbars, dialog templates and pictures of qnres, compiled from
// menus.rc, dialogs.rc and the artwork generator when the library is built.
#pragma once

class res_Module;

// Each adds its resources to the module.
void QN_AddLibraryMenus(res_Module& module);
void QN_AddLibraryDialogs(res_Module& module);
void QN_AddLibraryPictures(res_Module& module);
