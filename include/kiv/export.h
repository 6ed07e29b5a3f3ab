#ifndef KIV_EXPORT_H
#define KIV_EXPORT_H

/// @file
/// The export attribute of the library's public names.

/// @namespace KIV
/// Everything Lumo.KIV.Core offers: one header per family under `kiv/`.

/// @def KIV_API
/// KIV_API marks what crosses the library boundary; everything else stays hidden.
/// KIV_CORE_BUILD: compiling the library itself. KIV_CORE_STATIC: the library's own tests, which
/// link its code directly instead of through the DLL.
#if defined(_WIN32)
#if defined(KIV_CORE_BUILD)
#define KIV_API __declspec(dllexport)
#elif defined(KIV_CORE_STATIC)
#define KIV_API
#else
#define KIV_API __declspec(dllimport)
#endif
#else
#define KIV_API __attribute__((visibility("default")))
#endif

#endif
