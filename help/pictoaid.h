#pragma once
// PICTOAID, the context help module "pictoaid.dle". A program's mask access layer calls
// it on F1 with the help request block: the help mask library, the help reference file,
// and the program, mask and field help was asked for. It looks up the most specific help
// reference (field, then mask, then program level), shows the referenced help mask over
// the caller's screen, follows links from one help mask to the next, lets the help window
// be dragged, and puts the caller's screen back exactly when help ends. With the
// environment entry FDHELP=ON (developer mode) it opens the help reference dialog
// "Hilfereferenz", in which the references of the three levels are stored, replaced,
// deleted and previewed.
//
// The module has no engine of its own: every engine call reaches the caller's running
// engine through the engine calls it is given (in the module, the caller's C entry table).
//
//   forms::access::ModuleEngineCalls calls(*table);
//   help::pictoaid(calls, forms::access::HelpRequest::from(parameter));
#include "forms/access/engine_calls.h"
#include "forms/access/help_request.h"
#include "platform/runtime/indexed_file.h"

namespace help {

// One call; nothing outlives it but the two files. A run that ends while help waits
// unwinds out of it (forms::access::CallerRunEnded through the entry table). A help file
// that another program holds is waited for up to `busy_timeout_ms`.
void pictoaid(forms::access::EngineCalls& calls, const forms::access::HelpRequest& request,
              int busy_timeout_ms = platform::runtime::default_busy_timeout_ms);

}  // namespace help
