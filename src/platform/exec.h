// exec: libraries, interfaces and message passing.
#pragma once

#include "platform/types.h"

struct Library {
    CONST_STRPTR lib_Name;
    uint16 lib_Version;
    void *Platform;  // the realisation's own data
};

// What every interface starts with; the concrete interfaces add their calls.
struct Interface {
    struct Library *LibBase;
    uint32 Version;
    void *Platform;
};

// A message port; its queue is the platform's business.
struct MsgPort;

struct Message {
    struct Message *mn_Succ;       // next on a port's queue
    struct MsgPort *mn_ReplyPort;  // where a reply goes; none when the platform owns it
    void *Platform;
};

struct ExecIFace : Interface {
    struct Library *OpenLibrary(CONST_STRPTR name, uint32 version);
    void CloseLibrary(struct Library *library);
    struct Interface *GetInterface(struct Library *library, CONST_STRPTR name, uint32 version,
                                   const struct TagItem *tags);
    void DropInterface(struct Interface *iface);
    struct Message *GetMsg(struct MsgPort *port);
    void ReplyMsg(struct Message *message);
    void PutMsg(struct MsgPort *port, struct Message *message);
};
