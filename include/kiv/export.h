#ifndef KIV_EXPORT_H
#define KIV_EXPORT_H

// KIV_API marks what crosses the library boundary; everything else stays hidden.
#if defined(_WIN32)
#if defined(KIV_CORE_BUILD)
#define KIV_API __declspec(dllexport)
#else
#define KIV_API __declspec(dllimport)
#endif
#else
#define KIV_API __attribute__((visibility("default")))
#endif

#endif
