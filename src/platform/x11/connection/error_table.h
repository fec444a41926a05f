// The X errors that are no fault of this program: a request naming a window
// that another program has just destroyed.  Every other error is reported.
#pragma once

#include <span>

namespace qmx {

// Which protocol a request belongs to: the core, or an extension whose
// major opcode the server assigns when the connection opens.
enum class Protocol { Core, Render, Shm, Composite, Damage, Other };

// The extensions' major opcodes on this connection, 0 where absent, and
// the first of Damage's error codes.
struct ExtensionOpcodes {
    int render = 0;
    int shm = 0;
    int composite = 0;
    int damage = 0;
    int damageError = 0;
};

// Errors of an extension get their codes when the connection opens too;
// ErrorOf names them apart from the core's, which it leaves as they are.
constexpr int kBadDamage = 0x100;
int ErrorOf(const ExtensionOpcodes &opcodes, int code);

// A request as an X error names it: a core opcode, or an extension's minor
// opcode.
struct Request {
    Protocol protocol = Protocol::Other;
    int code = 0;
    bool operator==(const Request &) const = default;
};

Request RequestOf(const ExtensionOpcodes &opcodes, int major, int minor);

struct ForgivenError {
    Request request;
    int error;
    const char *reason;
};

// Every pair of request and error that is forgiven, each with its reason.
std::span<const ForgivenError> ForgivenErrors();

// The reason that error (core, or as ErrorOf names it) from that request is
// forgiven, or null.
const char *ForgivenReason(Request request, int error);

}  // namespace qmx
