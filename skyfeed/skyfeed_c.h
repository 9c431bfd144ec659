/* Plain C interface of libSkyfeed.so for clients in any language (ctypes, FFI, ...).
 * Results are the component's result codes: 0 (S_OK) or a negative code such as
 * 0x80004005 (E_FAIL). Texts are UTF-8. The callbacks run on the receiver's own thread;
 * the arrays they get are valid only during the call. */
#ifndef SKYFEED_C_H
#define SKYFEED_C_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SkyfeedTelem SkyfeedTelem;

typedef struct SkyfeedChannelDesc {
    const char* label;
    int16_t chanID;
    const char* units;
} SkyfeedChannelDesc;

typedef void (*SkyfeedChannelChangeFn)(void* user, int32_t count, const SkyfeedChannelDesc* descriptions);
typedef void (*SkyfeedChannelDataFn)(void* user, int32_t count, const float* values);

/** Creates a receiver object ("Orvion.Telem"). */
int32_t SkyfeedCreate(SkyfeedTelem** out);
/** Releases it: its thread is stopped and joined first; no callback runs afterwards. */
void SkyfeedRelease(SkyfeedTelem* telem);
/** Joins the group (empty or NULL: no group) on the port; *retCode -1 when receiving. */
int32_t SkyfeedJoinMulticast(SkyfeedTelem* telem, const char* group, int32_t port, int16_t* retCode);
int32_t SkyfeedReadChannelById(SkyfeedTelem* telem, int16_t chanID, float* value);
int32_t SkyfeedReadChannelByName(SkyfeedTelem* telem, const char* name, float* value);
/** Sets the two event callbacks (either may be NULL), replacing earlier ones. */
int32_t SkyfeedSetCallbacks(SkyfeedTelem* telem, SkyfeedChannelChangeFn onChange, SkyfeedChannelDataFn onData,
                            void* user);

#ifdef __cplusplus
}
#endif

#endif
