// Lottopreis in the browser: the window's two actions over the price core,
// which core.js instantiates from core.wasm.
import createCore from "./core.js";

// First, so that the core is on its way while the rest of the page is set up.
const core = createCore();

const count = document.getElementById("count");
const options = [...document.querySelectorAll('input[name="validity"]')];
const calculate = document.getElementById("calculate");
const price = document.getElementById("price");
const errorBox = document.getElementById("error-box");
const errorMessage = document.getElementById("error-message");
const noticeBox = document.getElementById("notice-box");
const maker = document.getElementById("maker");
const priceTold = document.getElementById("price-told");
const coreFailure = document.getElementById("core-failure");

// The decimal separator of the browser's language, as the program takes the
// one of the regional settings; a full stop where it cannot be told.
function readDecimalSeparator() {
    try {
        const decimal = new Intl.NumberFormat(navigator.language)
            .formatToParts(1.5)
            .find((part) => part.type === "decimal");
        return decimal ? decimal.value : ".";
    } catch {
        return ".";
    }
}

let decimalSeparator = readDecimalSeparator();
window.addEventListener("languagechange", () => {
    decimalSeparator = readDecimalSeparator();
});

// The buttons are tested in order, and a later checked one would win.
function checkedOption() {
    let option = 1;
    options.forEach((button, k) => {
        if (button.checked) option = k + 1;
    });
    return option;
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The price text, or the error's message, for the count as typed. The text
// goes in and comes out as UTF-8 bytes, so that nothing of it is lost.
function priceFor(core, text, option) {
    const bytes = encoder.encode(text);
    const at = core.malloc(Math.max(bytes.length, 1));
    new Uint8Array(core.memory.buffer).set(bytes, at);
    const priced = core.lottopreis_price(at, bytes.length, option, decimalSeparator.codePointAt(0));
    core.free(at);
    const result = core.lottopreis_result();
    const length = core.lottopreis_result_length();
    // A view made now: the memory may have grown, which detaches older ones.
    return { priced: priced === 1, text: decoder.decode(new Uint8Array(core.memory.buffer, result, length)) };
}

// The error box: a full stop after a message that ends in a character above
// "." (one ending in ".", "!", "," or a space is left as it is).
function showError(message) {
    forgetToldPrice();
    errorMessage.textContent = message !== "" && message.at(-1) > "." ? message + "." : message;
    errorBox.showModal();
}

// Closed, the box gives the focus back to the button that opened it.
errorBox.addEventListener("close", () => calculate.focus());

// Open, the box keeps the focus. As the alert comes into the page, Orca puts
// its reading caret on the box's title, and Chromium then moves the focus
// from OK to the page, where Enter and Space close nothing. Looked at once
// the focus has moved: a window that loses the focus keeps OK focused.
const errorOk = errorBox.querySelector("button");
errorBox.addEventListener("focusout", () => {
    setTimeout(() => {
        if (errorBox.open && !errorBox.contains(document.activeElement)) errorOk.focus();
    });
});

// The maker's page in a new tab that cannot reach back to this one; where
// the browser refuses the tab, the notice says so. The browser's own ways to
// open a link (a middle click, a modifier, its menu) stay as they are.
maker.addEventListener("click", (event) => {
    if (event.button !== 0 || event.ctrlKey || event.shiftKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    let tab = null;
    try {
        tab = window.open("", "_blank");
    } catch {
        // Firefox throws where a sandbox refuses pop-ups; others give null.
    }
    if (!tab) {
        noticeBox.showModal();
        return;
    }
    tab.opener = null;
    tab.location.href = maker.href;
});

// A new price is told to screen readers as it appears, while the focus stays
// on the button, as the window announces it. Not through the price box as a
// live region: that would tell the old price again whenever a dialog closes
// (the page comes back from inert), and echo each key typed into it.
// Browsers without ariaNotify (WebKit, and so every browser on an iPhone)
// get the price in a status region of its own instead, which holds it only
// until the user does anything else: a region that still held it would
// tell it again as the error box closes, or as the reader passes it.
function announce(text) {
    if (price.ariaNotify) {
        price.ariaNotify(text);
        return;
    }
    // A new text node each time, so that the same price asked for again is
    // a change the screen reader tells too.
    priceTold.replaceChildren(text);
}

function forgetToldPrice() {
    if (priceTold.firstChild) priceTold.replaceChildren();
}
for (const input of ["keydown", "pointerdown"]) {
    document.addEventListener(input, forgetToldPrice, { capture: true });
}

// Where the core cannot run (no WebAssembly, a policy against it, a failed
// download), the button stays disabled, and the page says why, once, instead
// of leaving a button that never comes alive.
function tellCoreMissing() {
    coreFailure.hidden = false;
    calculate.setAttribute("aria-describedby", coreFailure.id);
}

// At first the count has the focus with all of it selected, so that typing
// replaces it. Both at once: with autofocus the field took the focus while
// the page was parsed, before this module ran, and a screen reader heard it
// unselected or selected by chance.
count.focus();
count.select();

core.then((core) => {
    calculate.addEventListener("click", () => {
        const result = priceFor(core, count.value, checkedOption());
        if (result.priced) {
            price.value = result.text;
            announce(`${result.text} Olva`);
        } else {
            showError(result.text);
        }
    });
    calculate.disabled = false;
}, tellCoreMissing).finally(() => {
    // Kept by the browser after one visit, the page works without a network.
    // Only now: the worker's install asks for every file again, which would
    // otherwise vie with the core's download.
    navigator.serviceWorker?.register("sw.js").catch(() => {});
});
