/* The plain C interface of libPipewell.so, for clients in any language (C, Python ctypes,
 * ...) that cannot use the C++ interfaces of pipewell_interfaces.h. It serves the same
 * objects: every function maps onto one method of IZaqDataSender or IZaqDataListener and
 * keeps its result. Booleans are int: 1 true, 0 false. Texts are UTF-8.
 * Each create must be matched by one release. */
#ifndef PIPEWELL_PIPEWELL_H
#define PIPEWELL_PIPEWELL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PIPEWELL_API __attribute__((visibility("default")))

typedef struct PipewellSender PipewellSender;
typedef struct PipewellListener PipewellListener;

/* Event callbacks of a listener, called on the listener's thread. Texts and data live only
 * for the call; data may be changed in place. A null callback is skipped. */
typedef struct PipewellListenerEvents {
    void* context;
    void (*on_connection_accepted)(void* context, const char* ipaddr);
    void (*on_connection_closed)(void* context, const char* reason_msg, int32_t reason_code);
    void (*on_data_received)(void* context, uint8_t* data, int32_t size, const char* tag);
} PipewellListenerEvents;

/* A new data sender, or null when it cannot be created. */
PIPEWELL_API PipewellSender* pipewell_sender_create(void);
PIPEWELL_API void pipewell_sender_release(PipewellSender* sender);
PIPEWELL_API int pipewell_sender_connect(PipewellSender* sender, const char* ipaddress, int32_t port);
PIPEWELL_API int pipewell_sender_is_connected(PipewellSender* sender);
/* Sends size bytes of data (null data counts as empty) with the tag. */
PIPEWELL_API int pipewell_sender_send_data(PipewellSender* sender, const uint8_t* data, int32_t size,
                                           const char* tag);
PIPEWELL_API int pipewell_sender_close_connection(PipewellSender* sender);
/* Copies the last error text, NUL-terminated and cut to size bytes, into buffer (which may
 * be null when size is 0) and returns the text's whole length in bytes. */
PIPEWELL_API int32_t pipewell_sender_last_error(PipewellSender* sender, char* buffer, int32_t size);

/* A new data listener, or null when it cannot be created. Releasing it stops its thread. */
PIPEWELL_API PipewellListener* pipewell_listener_create(void);
PIPEWELL_API void pipewell_listener_release(PipewellListener* listener);
/* Subscribes the callbacks (copied); returns the subscription's cookie, 0 on failure. */
PIPEWELL_API uint32_t pipewell_listener_advise(PipewellListener* listener,
                                               const PipewellListenerEvents* events);
PIPEWELL_API int pipewell_listener_unadvise(PipewellListener* listener, uint32_t cookie);
PIPEWELL_API int pipewell_listener_listen(PipewellListener* listener, int32_t port);
PIPEWELL_API int pipewell_listener_close_connection(PipewellListener* listener);
PIPEWELL_API int pipewell_listener_is_connected(PipewellListener* listener);

#ifdef __cplusplus
}
#endif

#endif
