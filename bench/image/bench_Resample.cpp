// Resampling a 6000 x 8000 page to 25 % and 50 %, and a 1000 x 1000 crop to 300 %, with
// each filter, beside libvips' resize with the nearest matching kernel (two threads), pixman's
// separable convolution and Qt's smooth scaling, in the same run on the same pixels.
#include <benchmark/benchmark.h>

#include <pixman.h>
#include <QImage>
#ifdef QUILLAN_HAVE_VIPS
#include <vips/vips.h>
#endif

#include "../imageformats/SyntheticPage.h"
#include "Resampler.h"

namespace {

const QImage& page() {
    static const QImage p = SyntheticPage(6000, 8000, true);
    return p;
}
// A deep copy with rows of its own, 4000 bytes each, so the contenders read a compact picture and
// not a window into the large page.
const QImage& crop() {
    static const QImage c = page().copy(2500, 3500, 1000, 1000);
    return c;
}

struct Case {
    const char* name;
    double scale;
    bool useCrop;
};
// The results are 1500 x 2000, 3000 x 4000 and 3000 x 3000 pixels. Benchmarks hold references to
// these entries, which is sound because the array lives as long as the program.
const Case kCases[] = {
    {"page-to-25", 0.25, false}, {"page-to-50", 0.5, false}, {"crop-to-300", 3.0, true}};
// The position in this table is also cast to TStretchFilter and used as the index into both kernel
// tables in main, so all of them must keep the same order and length.
const char* const kFilters[] = {"nearest", "draft",   "linear",  "cosine",
                                "spline",  "lanczos", "mitchell"};

void ours(benchmark::State& state, const Case& c, TStretchFilter filter) {
    const QImage& src = c.useCrop ? crop() : page();
    // The rectangle covers the whole scaled picture, so the full result is rendered and not just a
    // visible part.
    const QRect whole(QPoint(0, 0), Resampler::ScaledSize(src.size(), c.scale));
    for (auto _ : state) {
        QImage out = Resampler::Render(src, whole, c.scale, filter);
        benchmark::DoNotOptimize(out.constBits());
    }
}

void qtSmooth(benchmark::State& state, const Case& c) {
    const QImage& src = c.useCrop ? crop() : page();
    const QSize size = Resampler::ScaledSize(src.size(), c.scale);
    for (auto _ : state) {
        QImage out = src.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
}

// Only the compositing is timed. Wrapping the pixels, building the filter and setting the
// transform happen once beforehand, and pixman does no scaling until it composites.
void pixman(benchmark::State& state, const Case& c, pixman_kernel_t kernel) {
    const QImage& src = c.useCrop ? crop() : page();
    const QSize size = Resampler::ScaledSize(src.size(), c.scale);
    // Pixman uses the pixels in place and does not copy them. The const_cast satisfies its
    // signature, as this image serves only as a source. The x8r8g8b8 layout matches Format_RGB32.
    pixman_image_t* in = pixman_image_create_bits(
        PIXMAN_x8r8g8b8, src.width(), src.height(),
        reinterpret_cast<uint32_t*>(const_cast<uchar*>(src.constBits())), int(src.bytesPerLine()));
    int nParams = 0;
    // Pixman maps destination to source, so it takes the inverse scale: 0.25 becomes 4.0, and 3.0
    // becomes about 0.333.
    const pixman_fixed_t inv = pixman_double_to_fixed(1.0 / c.scale);
    // The last two arguments are subsample bits: 4 gives 16 kernel phases along each axis.
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &nParams, inv, inv, kernel, kernel, kernel, kernel, 4, 4);
    pixman_image_set_filter(in, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, nParams);
    // Pixman keeps its own copy of the parameters, so the array can go at once.
    free(params);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, inv, inv);
    pixman_image_set_transform(in, &t);
    // Repeats the edge pixels where the kernel reaches past the border. Without it, transparent
    // black would be blended into the edges.
    pixman_image_set_repeat(in, PIXMAN_REPEAT_PAD);
    QImage out(size, QImage::Format_RGB32);
    // Draws straight into the pixels of out, which must therefore outlive this image.
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, out.width(), out.height(),
                                 reinterpret_cast<uint32_t*>(out.bits()), int(out.bytesPerLine()));
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, in, nullptr, dst, 0, 0, 0, 0, 0, 0, out.width(),
                                 out.height());
        benchmark::DoNotOptimize(out.constBits());
    }
    pixman_image_unref(dst);
    pixman_image_unref(in);
}

#ifdef QUILLAN_HAVE_VIPS
// Libvips works lazily: the resize call only sets up the operation, and the pixels are computed
// when the result is written to memory. Hence the whole chain stands inside the loop.
void vips(benchmark::State& state, const Case& c, VipsKernel kernel) {
    const QImage& src = c.useCrop ? crop() : page();
    for (auto _ : state) {
        // Expects rows without padding, which holds here because four-byte pixels always fill Qt's
        // 32-bit row alignment. The pixels are borrowed, so src must outlive the image.
        VipsImage* in = vips_image_new_from_memory(src.constBits(), size_t(src.sizeInBytes()),
                                                   src.width(), src.height(), 4, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        vips_resize(in, &out, c.scale, "kernel", kernel, nullptr);
        size_t size = 0;
        void* pixels = vips_image_write_to_memory(out, &size);
        benchmark::DoNotOptimize(pixels);
        g_free(pixels);
        g_object_unref(out);
        g_object_unref(in);
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef QUILLAN_HAVE_VIPS
    if (VIPS_INIT(argv[0]))
        return 1;
    vips_concurrency_set(2);
    // With the operation cache on, later rounds of the same resize could be answered from the
    // first one's result.
    vips_cache_set_max(0);
    // Nearest matching kernels: libvips has no box, cosine or B-spline kernel.
    const VipsKernel vipsKernels[] = {VIPS_KERNEL_NEAREST, VIPS_KERNEL_LINEAR, VIPS_KERNEL_LINEAR,
                                      VIPS_KERNEL_LINEAR,  VIPS_KERNEL_CUBIC,  VIPS_KERNEL_LANCZOS3,
                                      VIPS_KERNEL_MITCHELL};
#endif
    // In the order of kFilters. Linear stands in for cosine, and cubic serves both spline and
    // mitchell.
    const pixman_kernel_t pixmanKernels[] = {
        PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX,      PIXMAN_KERNEL_LINEAR, PIXMAN_KERNEL_LINEAR,
        PIXMAN_KERNEL_CUBIC,   PIXMAN_KERNEL_LANCZOS3, PIXMAN_KERNEL_CUBIC};
    for (const Case& c : kCases) {
        for (int f = 0; f < 7; ++f) {
            const std::string base = std::string("Resample/") + c.name + "/" + kFilters[f] + "/";
            // Gives names such as Resample/page-to-25/lanczos/ours, which a filter on the command
            // line can select. Wall time is reported because work done on other threads would be
            // missing from the calling thread's CPU time.
            benchmark::RegisterBenchmark(
                (base + "ours").c_str(),
                [&c, f](benchmark::State& s) { ours(s, c, TStretchFilter(f)); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
#ifdef QUILLAN_HAVE_VIPS
            const VipsKernel vk = vipsKernels[f];
            benchmark::RegisterBenchmark((base + "vips").c_str(),
                                         [&c, vk](benchmark::State& s) { vips(s, c, vk); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
#endif
            const pixman_kernel_t pk = pixmanKernels[f];
            benchmark::RegisterBenchmark((base + "pixman").c_str(),
                                         [&c, pk](benchmark::State& s) { pixman(s, c, pk); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        // Registered once per case, outside the filter loop, as Qt's smooth scaling offers no
        // choice of kernel.
        benchmark::RegisterBenchmark((std::string("Resample/") + c.name + "/qt-smooth").c_str(),
                                     [&c](benchmark::State& s) { qtSmooth(s, c); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
