#include "document/tpl/calendar.h"

#include "core/typ/guids.h"

tpl_Calendar::tpl_Calendar() : tpl_Templates(guid_CalendarDocType, "tpl_Calendar", "Calendar") {}
