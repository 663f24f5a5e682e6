#pragma once
// Sole ownership of a C library's object (an SQLite connection, an SDL texture, a curl handle):
// a std::unique_ptr whose deleter calls the library's own free function. Cannot be copied, frees
// exactly once, and a null handle frees nothing.
//
// Where the library's header is at hand, name the free function directly:
//     using Surface = engine::Handle<SDL_Surface, engine::FreeWith<SDL_FreeSurface>>;
// A header that keeps the library out declares a deleter and defines it in the .cpp:
//     struct SdlFree { void operator()(SDL_Texture* t) const noexcept; };
//     engine::Handle<SDL_Texture, SdlFree> texture_;
#include <memory>

namespace engine {

template <auto Free>
struct FreeWith {
    template <class T>
    void operator()(T* object) const noexcept {
        if (object) Free(object);
    }
};

template <class T, class Deleter>
using Handle = std::unique_ptr<T, Deleter>;

}  // namespace engine
