/* The pictogram library GLYFBANK (libGLYFBANK.so): turns the code of a phone pictogram into a small
 * RGB565 image. Three glyph sets, one per phone family: set j (web-code pages G, E, F, O, P, Q), set k
 * and set e. One set is selected by the first Initialize; image and frame calls of the other sets fail.
 * Process-wide state: Initialize and Terminate must not overlap any other call; image and frame calls
 * may run on several threads at once.
 *
 * Plain C, shared by the program and the message emulator library. Callers that load the library at run
 * time find the functions under these names with dlsym; the pointer types are given below. */
#pragma once

#include <stdint.h>

#if defined(GLYFBANK_BUILDING)
#define GLYFBANK_API __attribute__((visibility("default")))
#else
#define GLYFBANK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Set codes of efm_dll_Initialize (low byte used): 1 set j, 5 set e, any other value set k. */
#define EFM_SET_J 1
#define EFM_SET_K 2
#define EFM_SET_E 5

/* Encodings of the image and frame calls. */
#define EFM_ENCODING_SJIS 0  /* code: the two-byte code, first byte high (0xF941) */
#define EFM_ENCODING_UTF8 35 /* code: the bytes of one character, first byte highest (0xEE8081) */
#define EFM_ENCODING_WEBCODE                                                                                 \
    128 /* set j: code the segment byte 0x21-0x7E, page the letter in the low byte                           \
         */

/* Results of efm_dll_getExpandResult. */
#define EFM_EXPANDED 0         /* no glyph sheet failed (each is expanded on first use) */
#define EFM_NOT_INITIALISED -2 /* before Initialize or after Terminate */
#define EFM_NO_MEMORY -4       /* the expansion ran out of memory */
#define EFM_DAMAGED_SHEET -5   /* a glyph sheet of the library is damaged */

/* Stores the set code (the first call wins until Terminate), checks all glyph sheets and reserves their
 * memory; each sheet is expanded when an image or frame call first needs it. Answers 0, also when this
 * failed: efm_dll_getExpandResult tells, and the error stream says why. A sheet whose coded stream turns
 * out damaged when it is expanded is reported the same way, and from then on every image and frame call
 * fails as after a failed Initialize. */
GLYFBANK_API int32_t efm_dll_Initialize(uint32_t setCode);
/* Frees the expanded sheets; the next Initialize may select another set. Answers 0. */
GLYFBANK_API int32_t efm_dll_Terminate(void);
/* 1 after Initialize (whether or not the sheets expanded), 0 after Terminate. */
GLYFBANK_API uint8_t efm_dll_getState(void);
/* The outcome of the expansion so far: one of the EFM_ values above. */
GLYFBANK_API int32_t efm_dll_getExpandResult(void);

/* Draws frame `frame` of a pictogram (frame 0 when the glyph has fewer frames) centred in a box of
 * width x height RGB565 pixels, rows top to bottom, written whole; transparent pixels get the key colour,
 * which is also stored in *keyColor. Answers the frame drawn, or -1 (nothing written) when the set is not
 * the selected one, the sheets are not expanded, the encoding is refused or the code is not in the set. */
GLYFBANK_API int32_t efm_dll_efmjGetImage(uint16_t* image, uint16_t* keyColor, int32_t encoding, int32_t page,
                                          uint32_t code, int32_t frame, uint16_t width, uint16_t height);
GLYFBANK_API int32_t efm_dll_efmkGetImage(uint16_t* image, uint16_t* keyColor, int32_t encoding, int32_t page,
                                          uint32_t code, int32_t frame, uint16_t width, uint16_t height);
GLYFBANK_API int32_t efm_dll_efmeGetImage(uint16_t* image, uint16_t* keyColor, int32_t encoding, int32_t page,
                                          uint32_t code, int32_t frame, uint16_t width, uint16_t height);

/* The number of animation frames of a pictogram at the size that serves the box; 0 when none. */
GLYFBANK_API int32_t efm_dll_efmjCheckMotionChar(int32_t encoding, int32_t page, uint32_t code,
                                                 uint16_t width, uint16_t height);
GLYFBANK_API int32_t efm_dll_efmkCheckMotionChar(int32_t encoding, int32_t page, uint32_t code,
                                                 uint16_t width, uint16_t height);
GLYFBANK_API int32_t efm_dll_efmeCheckMotionChar(int32_t encoding, int32_t page, uint32_t code,
                                                 uint16_t width, uint16_t height);

/* One UTF-8 character packed as above in its UTF-16 form; a surrogate pair as high x 0x10000 + low;
 * 0 for anything that is not a well-formed character. */
GLYFBANK_API uint32_t efm_dll_UTF8toUTF16(uint32_t packed);

typedef int32_t (*EfmInitializeFn)(uint32_t);
typedef int32_t (*EfmTerminateFn)(void);
typedef uint8_t (*EfmGetStateFn)(void);
typedef int32_t (*EfmGetExpandResultFn)(void);
typedef int32_t (*EfmGetImageFn)(uint16_t*, uint16_t*, int32_t, int32_t, uint32_t, int32_t, uint16_t,
                                 uint16_t);
typedef int32_t (*EfmCheckMotionCharFn)(int32_t, int32_t, uint32_t, uint16_t, uint16_t);
typedef uint32_t (*EfmUtf8ToUtf16Fn)(uint32_t);

#ifdef __cplusplus
}
#endif
