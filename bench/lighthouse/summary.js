// One line of scores and metrics of a Lighthouse report, then the audits of
// accessibility and best practices that did not pass, with what failed.
'use strict';

const fs = require('node:fs');

const [preset, file] = process.argv.slice(2);
const report = JSON.parse(fs.readFileSync(file, 'utf8'));
const score = (id) => Math.round((report.categories[id]?.score ?? 0) * 100);
const metric = (id) => report.audits[id]?.displayValue ?? '-';
console.log(
  `${preset}: performance ${score('performance')}, accessibility ${score('accessibility')}, ` +
    `best practices ${score('best-practices')} | FCP ${metric('first-contentful-paint')}, ` +
    `LCP ${metric('largest-contentful-paint')}, CLS ${metric('cumulative-layout-shift')}, ` +
    `TBT ${metric('total-blocking-time')}, SI ${metric('speed-index')}`,
);
const lcp = report.audits['largest-contentful-paint-element']?.details?.items?.[0]?.items?.[0]?.node;
if (lcp) console.log(`  largest contentful paint: ${lcp.selector} ${lcp.snippet.slice(0, 100)}`);
for (const id of ['accessibility', 'best-practices']) {
  for (const ref of report.categories[id]?.auditRefs ?? []) {
    const audit = report.audits[ref.id];
    if (ref.weight === 0 || audit.score === null || audit.score === 1) continue;
    const items = (audit.details?.items ?? []).map((it) => it.node?.selector ?? it.description ?? it.source?.url ?? '');
    console.log(`  ${id} ${audit.id}: ${audit.title}${items.length ? ' — ' + items.slice(0, 6).join(' | ') : ''}`);
  }
}
for (const id of ['layout-shifts', 'layout-shift-elements']) {
  for (const it of report.audits[id]?.details?.items ?? []) {
    if (it.node)
      console.log(`  shift ${(it.score ?? it.cumulativeLayoutShiftMainFrame ?? 0).toFixed(3)}: ${it.node.selector}`);
  }
}
