// Read by the SDK's configuration for the compiler's predefined macros.
