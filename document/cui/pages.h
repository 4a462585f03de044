// Walking a view's pages from the first to the last, for dialogs and exports that visit every
// page of a project through a view of their own.
#pragma once

class vcw_ViewContext;

// False when the view's page list is empty (or it has no document); otherwise the view stands on
// the first page, its cursor manager has rebuilt the page list and announced the move.
bool cui_GoToFirstPage(vcw_ViewContext& view);
// False on the last page, where the view stays; otherwise as cui_GoToFirstPage for the next page.
bool cui_GoToNextPage(vcw_ViewContext& view);
