"""Text as a C++ string literal, shared by the generators that write committed C++ tables."""


def c_literal(text):
    """A C++ string literal of text, byte for byte in UTF-8."""
    out = ['"']
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif 0x20 <= byte < 0x7F:
            out.append(c)
        else:
            # Octal escapes stop after three digits, so a following digit cannot join them.
            out.append(f"\\{byte:03o}")
    out.append('"')
    return "".join(out)
