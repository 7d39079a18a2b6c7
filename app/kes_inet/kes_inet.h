/* The maker's internet-services library: information channels shown at start and the update
   manager. Plain C so that any program of the maker can import it; every argument and result
   is a 32-bit value except the window and host pointers, texts are zero-terminated ANSI. */
#ifndef KES_INET_H
#define KES_INET_H

#include <stdint.h>

#if defined(_WIN32)
#define KINET_API __declspec(dllexport)
#else
#define KINET_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Predefined registry roots, numbered as Windows numbers them. */
#define KINET_HKEY_CURRENT_USER 0x80000001u
#define KINET_HKEY_LOCAL_MACHINE 0x80000002u

/* Results of kinet_UpdateManagerDoModalCheck. */
#define KINET_UPDATE_CLOSED 1          /* the dialog was closed, nothing was installed */
#define KINET_UPDATE_INSTALL_RESTART 2 /* an installer runs: the caller ends itself now */
#define KINET_UPDATE_INSTALL_EXIT 3    /* the same, the installer restarts the program */

/* Registry access handed in by the host program. On Windows the library talks to the system
   registry itself; where the registry is emulated inside the program, the program lends its
   own. Each function returns 1 on success and 0 otherwise. */
typedef struct kinet_HostRegistry
{
    void* context;
    int32_t (*readString)(void* context, uint32_t root, const char* key, const char* name, char* buffer,
                          int32_t size);
    int32_t (*writeString)(void* context, uint32_t root, const char* key, const char* name,
                           const char* value);
    int32_t (*readInteger)(void* context, uint32_t root, const char* key, const char* name, int32_t* value);
    int32_t (*writeInteger)(void* context, uint32_t root, const char* key, const char* name, int32_t value);
} kinet_HostRegistry;

KINET_API void kinet_SetHostRegistry(const kinet_HostRegistry* registry);

KINET_API int32_t kinet_Init(void);

KINET_API int32_t kinet_InfoCheckCreate(void);
KINET_API int32_t kinet_InfoCheckSetProduct(int32_t handle, const char* product);
KINET_API int32_t kinet_InfoCheckSetProductVersion(int32_t handle, const char* version);
KINET_API int32_t kinet_InfoCheckSetProductLangLCID(int32_t handle, int32_t lcid);
KINET_API int32_t kinet_InfoCheckSetParentWindow(int32_t handle, void* window);
KINET_API int32_t kinet_InfoCheckSetRegistryKey(int32_t handle, uint32_t root, const char* key);
/* -1 asks the program to end. */
KINET_API int32_t kinet_InfoCheckStartAllAuto(int32_t handle);

KINET_API int32_t kinet_UpdateManagerCreate(void);
KINET_API int32_t kinet_UpdateManagerSetRegistryKey(int32_t handle, uint32_t root, const char* key);
KINET_API int32_t kinet_UpdateManagerSetProduct(int32_t handle, const char* product);
KINET_API int32_t kinet_UpdateManagerSetProductVersion(int32_t handle, const char* version);
KINET_API int32_t kinet_UpdateManagerSetProductEdition(int32_t handle, const char* edition);
KINET_API int32_t kinet_UpdateManagerSetProductLang(int32_t handle, const char* language);
KINET_API int32_t kinet_UpdateManagerDoModalCheck(int32_t handle, void* parentWindow, int32_t channel);
KINET_API int32_t kinet_UpdateManagerDestroy(int32_t handle);

#ifdef __cplusplus
}
#endif

#endif
