// The price core: core.wasm, instantiated with the few functions of
// emscripten's runtime it imports, in place of emscripten's 12 KB of glue.
// They are C++ exceptions as Debian's emscripten builds its C++ libraries
// for them (a throw is a JavaScript throw of the exception's address, caught
// where the core calls through invoke_*), the memory's growth and an abort.
// The module's exports keep their C names.
export default async function createCore() {
    let core;
    let thrown = 0; // the exception last thrown, until caught
    const caught = []; // those being handled, the innermost last
    // The exception's header (__cxa_exception) ends at its address: its type at
    // -20, its destructor at -16, "caught" at -12, "rethrown" at -11, the
    // adjusted pointer at -8.
    const header = (ptr) => new DataView(core.memory.buffer, ptr - 24, 24);
    const findMatchingCatch = (...types) => {
        if (!thrown) {
            core._emscripten_tempret_set(0);
            return 0;
        }
        const info = header(thrown);
        info.setUint32(16, thrown, true);
        const type = info.getUint32(4, true);
        for (const catchType of type ? types : []) {
            if (catchType === 0 || catchType === type) break;
            if (core.__cxa_can_catch(catchType, type, thrown - 8)) {
                core._emscripten_tempret_set(catchType);
                return thrown;
            }
        }
        core._emscripten_tempret_set(type);
        return thrown;
    };
    const invoke =
        (signature) =>
        (index, ...args) => {
            const stack = core.emscripten_stack_get_current();
            try {
                // A 64-bit argument comes as two halves, which dynCall_* joins.
                return signature.includes("j")
                    ? core[`dynCall_${signature}`](index, ...args)
                    : core.__indirect_function_table.get(index)(...args);
            } catch (error) {
                core._emscripten_stack_restore(stack);
                if (error !== error + 0) throw error; // not a C++ exception
                core.setThrew(1, 0);
            }
        };
    const runtime = {
        __cxa_throw(ptr, type, destructor) {
            const info = header(ptr);
            info.setUint32(16, 0, true);
            info.setUint32(4, type, true);
            info.setUint32(8, destructor, true);
            thrown = ptr;
            throw ptr;
        },
        __cxa_begin_catch(ptr) {
            const info = header(ptr);
            info.setUint8(12, 1);
            info.setUint8(13, 0);
            caught.push(ptr);
            core.__cxa_increment_exception_refcount(ptr);
            return core.__cxa_get_exception_ptr(ptr);
        },
        __cxa_end_catch() {
            core.setThrew(0, 0);
            core.__cxa_decrement_exception_refcount(caught.pop());
            thrown = 0;
        },
        __resumeException(ptr) {
            thrown ||= ptr;
            throw thrown;
        },
        llvm_eh_typeid_for: (type) => type,
        _abort_js() {
            throw new WebAssembly.RuntimeError("Aborted");
        },
        emscripten_resize_heap(size) {
            try {
                core.memory.grow(Math.ceil(((size >>> 0) - core.memory.buffer.byteLength) / 65536));
                return 1;
            } catch {
                return 0;
            }
        },
    };
    const env = new Proxy(runtime, {
        get: (functions, name) =>
            functions[name] ??
            (name.startsWith("invoke_") ? invoke(name.slice(7)) : name.startsWith("__cxa_find_matching_catch_") ? findMatchingCatch : undefined),
    });
    // Compiled at once from its bytes, which the page asked for ahead
    // (index.html preloads it): fewer turns of the event loop than
    // instantiateStreaming, and the same on a host that sends another type
    // than application/wasm.
    const bytes = await (await fetch(new URL("core.wasm", import.meta.url))).arrayBuffer();
    const instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), { env });
    core = instance.exports;
    core.__wasm_call_ctors();
    return core;
}
