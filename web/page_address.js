// Where the links the page makes point (the link of a run, the worksheet's
// links and QR codes): the page's own address where it is served (http or
// https); else, opened from disk, the address where the release publishes
// it (the <link rel="canonical"> that build-page.mjs --address writes);
// else the page's file, which opens only on this computer.

// Said beside a link to the page's file.
export const LOCAL_LINK = 'To link do pliku na tym komputerze: zadziała tylko na nim.';

// { base, local }: the address a hash is put after, and whether it is the
// page's file, with no address where others would find it.
export function link_base() {
  const own = location.href.split('#')[0];
  if (location.protocol === 'http:' || location.protocol === 'https:') {
    return { base: own, local: false };
  }
  const published = document.querySelector('link[rel="canonical"]');
  if (published !== null) return { base: published.href, local: false };
  return { base: own, local: true };
}
