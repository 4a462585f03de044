// Opening a project for the view's command-line tools: the system's libraries registered, then
// the file read through the native filter.
#pragma once

#include <memory>
#include <string>

class doc_DocDocument;
class flt_QN6Filter;

// Registers the document model, repository, text engine, effects and view, then opens path
// through filter. Null with error set to a message for the user when the file is missing, not a
// project, or cannot be read.
std::unique_ptr<doc_DocDocument> tool_OpenProject(flt_QN6Filter& filter, const std::string& path,
                                                  std::string& error);
