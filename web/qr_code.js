// A QR code of a link, as an SVG in the page, for the worksheet
// (worksheet.js). The symbol is made offline by qrcode-generator, from npm,
// pinned in web/package-lock.json and bundled into the page's second script
// by esbuild: a library of one file with no dependencies, kept by its
// author since 2009 and still released, that gives the symbol's modules and
// leaves the drawing to the page, so that the page writes no markup it did
// not make. The decoder that checks the codes is the tests' alone
// (tests/web/paper_test.py, zbarimg).
import qrcode from 'qrcode-generator';

const SVG = 'http://www.w3.org/2000/svg';
// Error correction M (15% of the symbol may be lost): a printed sheet
// survives a crease or a blot.
const CORRECTION = 'M';
const QUIET_ZONE = 4; // light modules around the symbol, as QR codes need

// The link `text` (ASCII: a link's characters are) as an <svg> named `label`.
export function qr_svg(text, label) {
  const code = qrcode(0, CORRECTION); // 0: the smallest version that holds it
  code.addData(text, 'Byte');
  code.make();
  const count = code.getModuleCount();
  const dark = [];
  for (let row = 0; row < count; ++row) {
    for (let column = 0; column < count; ++column) {
      if (code.isDark(row, column))
        dark.push(`M${column + QUIET_ZONE} ${row + QUIET_ZONE}h1v1h-1z`);
    }
  }
  const size = count + 2 * QUIET_ZONE;
  const svg = document.createElementNS(SVG, 'svg');
  for (const [name, value] of Object.entries({
    class: 'qr',
    viewBox: `0 0 ${size} ${size}`,
    role: 'img',
    'aria-label': label,
    'shape-rendering': 'crispEdges',
  })) {
    svg.setAttribute(name, value);
  }
  const path = document.createElementNS(SVG, 'path');
  path.setAttribute('d', dark.join(''));
  svg.append(path);
  return svg;
}
